// PSF console fonts (versions 1 and 2) of glyphs 8 pixels wide and 8 to 32
// rows high, as the PC's text modes draw them: one byte a pixel row, the
// leftmost pixel in its top bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace PsfFont {

inline constexpr int GlyphWidth = 8;
inline constexpr int LowestHeight = 8;
inline constexpr int HighestHeight = 32;

using Glyph = std::array<uint8_t, HighestHeight>;  // rows past Height are 0

struct Font {
    int Height = 0;  // LowestHeight to HighestHeight once parsed
    std::array<Glyph, 256> Glyphs{};
};

// How the glyphs become the 256 codes. Cp437: a font with a Unicode table
// gives each code of code page 437 the glyph the table names for the
// code's character, or the glyph at the code's own place when the table
// has none; a font without one is in CP437 order. AsStored: the first 256
// glyphs in order, for a font of another code page shown in its own.
enum class Order { Cp437, AsStored };

// The font in `file`, its whole uncompressed bytes. Empty when `font` holds
// it; otherwise what is wrong, for the end of a message ("is not a PSF
// console font", "has glyphs of 9x16; ...").
std::string Parse(std::string_view file, Order order, Font& font);

}  // namespace PsfFont
