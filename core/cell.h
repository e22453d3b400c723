// One place of the console's grid: a CP437 character code and a PC colour
// attribute (bits 0-3 the foreground, 4-6 the background, 7 blink). The
// console owns the grid (Console::Cell); the host's display mirrors it and
// the text rows write it, so the type sits below both.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct Cell {
    uint8_t Character;
    uint8_t Attribute;
    friend bool operator==(Cell, Cell) = default;
};

// Eight cells from the eight bytes from `text`, all in one attribute: the
// console's runs of text and the writer's gathered runs are made of them.
// A SIMD routine where the processor has SSE2 (every x86-64 has);
// StoreEightCellsPlainly, a cell at a time, is its reference.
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
