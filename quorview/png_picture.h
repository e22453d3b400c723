// The picture as a PNG image, as a PC's colour text screen shows it: cells
// of 8 by 16 pixels in the VGA font, the 16 colours of the VGA palette, and
// every row that scrolled off the top above the screen's rows, in one tall
// image. A blinking cell is drawn in its colours, without blinking.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/display.h"

namespace PngPicture {

using Rgb = std::array<uint8_t, 3>;

// The PC's colours 0 to 15: levels 00, 55, AA and FF, colour 6 brown.
inline constexpr std::array<Rgb, 16> Palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// Writes the PNG of the open source file (SourceFile, opened from `file`) drawn on a console of
// `size` to `output`, "-" for standard output. The file is read twice:
// once to count the rows that scroll off (the image's height comes first
// in a PNG), once to draw them as they scroll, so memory does not grow
// with the file. Empty when the image was written whole; otherwise what
// went wrong, for a one-line message, and nothing is left at `output`.
std::string Make(const std::string& file, Display::Size size, const std::string& output);

}  // namespace PngPicture
