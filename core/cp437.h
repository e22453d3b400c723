// Code page 437, the PC's character set: every text inside the programs is
// CP437 and becomes UTF-8 only where it crosses to the host.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Cp437 {

// The character the PC's screen draws for a code, as UTF-8 bytes.
std::string_view GlyphUtf8(uint8_t code);

// The same as a word of four bytes for writers that store it whole: the
// glyph's bytes in the first Length places of Bytes, the rest zero, and
// their count in the last byte. Every glyph takes at most 3.
struct GlyphWord {
    char Bytes[3];
    uint8_t Length;
};
static_assert(sizeof(GlyphWord) == 4);
inline constexpr size_t LongestGlyph = 3;
extern const std::array<GlyphWord, 256> GlyphWords;
inline const GlyphWord& GlyphUtf8Word(uint8_t code) { return GlyphWords[code]; }
// The code whose glyph is the character, or -1 when CP437 has none. Codes
// below 128 are themselves; the pictographs give the control codes 1 to 31
// and 127.
int FromUnicode(char32_t c);
// A text in CP437 as UTF-8, the way file names reach the host: codes below
// 128 stay as they are (control codes too), codes from 128 up become their
// characters.
std::string ToUtf8(std::string_view cp437);

}  // namespace Cp437
