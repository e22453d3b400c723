// The ANSI writer's steps over many bytes at once, each a SIMD routine
// with its plain twin, a byte at a time, beside it as its reference: the
// classes of 64 bytes of a text, one bit a byte (bit i for the i-th) in
// each of two masks, so that the ends of runs and of sequences are found
// by counting bits rather than by looking at the bytes one after another;
// and eight cells made from eight bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cell.h"

namespace AnsiWriter {

// The bytes that end a run of ordinary characters (8, 10, 13 and 27) are
// all below this one.
inline constexpr uint8_t FirstNeverSpecial = 28;

// What a sequence may hold between its ESC [ and its final letter.
constexpr bool IsParameterCharacter(uint8_t c) {
    return (c >= '0' && c <= '9') || c == ';' || c == '=' || c == '?';
}

inline constexpr size_t ClassedBytes = 64;

struct ByteClasses {
    uint64_t BelowNeverSpecial;  // the bytes below FirstNeverSpecial
    uint64_t NotParameter;       // the bytes that are no parameter character
};

// The classes of the ClassedBytes bytes from `bytes`. A SIMD routine:
// ClassesOfPlainly, a byte at a time, is its reference.
ByteClasses ClassesOf(const char* bytes);
ByteClasses ClassesOfPlainly(const char* bytes);

// Eight cells from the eight bytes from `text`, all in one attribute.
inline void StoreEightCellsPlainly(Cell* cells, const char* text, uint8_t attribute) {
    for (size_t i = 0; i < 8; ++i) cells[i] = Cell{static_cast<uint8_t>(text[i]), attribute};
}

inline void StoreEightCells(Cell* cells, const char* text, uint8_t attribute) {
#if defined(__SSE2__)
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, Attribute) == 1);
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
    const __m128i eight = _mm_unpacklo_epi8(bytes, _mm_set1_epi8(static_cast<char>(attribute)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), eight);
#else
    StoreEightCellsPlainly(cells, text, attribute);
#endif
}

}  // namespace AnsiWriter
