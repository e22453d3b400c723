// The ANSI writer's steps over many bytes at once, each a SIMD routine
// with its plain twin, a byte at a time, beside it as its reference: the
// classes of 64 bytes of a text, one bit a byte (bit i for the i-th) in
// each of two masks, so that the ends of runs and of sequences are found
// by counting bits rather than by looking at the bytes one after another.
// (The eight cells a run is gathered in are core/cell.h's.)
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace AnsiWriter
