// The PC's text-mode font, taken from the host's console fonts: 256 glyphs
// of 8 by 16 pixels in code page 437 order, one byte a pixel row, the
// leftmost pixel in the byte's top bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ConsoleFont {

inline constexpr int GlyphWidth = 8;
inline constexpr int GlyphHeight = 16;

using Glyph = std::array<uint8_t, GlyphHeight>;
using Glyphs = std::array<Glyph, 256>;

// The VGA font of Debian's console fonts, and the package that brings it:
// a POSIX host's default.
inline constexpr const char* DefaultPath = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* Package = "console-data";

// Where the font is read from: $QUORVIEW_FONT when it is set and not
// empty, otherwise the host's default: DefaultPath on a POSIX host, none
// (empty) on Windows, which has no fonts of this kind.
std::string Path();

// What to do when the font is missing, for the end of a one-line message:
// "apt-get install console-data" on a POSIX host; on Windows, set
// QUORVIEW_FONT to one.
std::string Remedy();

// Reads a PSF font (version 1 or 2, gzip-compressed or not) of 8 by 16
// glyphs, at least 256 of them; its first 256 are taken in order. Empty
// when the glyphs are in `glyphs`; otherwise what is wrong, for a message
// ("no such file", "is not a PSF font", "has glyphs of 9x16, not 8x16").
std::string Load(const std::string& path, Glyphs& glyphs);

// True when `problem` from Load means the file is not there at all.
bool IsMissing(const std::string& problem);

}  // namespace ConsoleFont
