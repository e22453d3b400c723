// The picture as a PNG image, as a PC's colour text screen shows it: cells
// of 8 (or 9) pixels by the font's height, the 16 colours of the VGA
// palette, and every row that scrolled off the top above the screen's rows,
// in one tall image. A blinking cell is drawn in its colours, without
// blinking; with iCE colours the blink bit makes its background bright.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "core/psf_font.h"

namespace PngPicture {

using Rgb = std::array<uint8_t, 3>;

// The PC's colours 0 to 15: levels 00, 55, AA and FF, colour 6 brown.
inline constexpr std::array<Rgb, 16> Palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// How the cells are drawn.
struct Style {
    Display::Size Size{80, 25};  // the console's
    bool Ice = false;            // the blink bit as a bright background
    // 8, or 9 as the VGA draws: the ninth column repeats the eighth for
    // the line-drawing codes C0 to DF, and is blank for the others.
    int CellWidth = 8;
};

// Writes the PNG of the open source file (SourceFile, opened from `file`)
// drawn on a console in `style` with `font` to `output`, "-" for standard
// output. The file is read twice:
// once to count the rows that scroll off (the image's height comes first
// in a PNG), once to draw them as they scroll, so memory does not grow
// with the file. Empty when the image was written whole; otherwise what
// went wrong, for a one-line message, and nothing is left at `output`.
std::string Make(const std::string& file, const Style& style, const PsfFont::Font& font, const std::string& output);

// For a run that ends in the middle of Make (memory that ran out): the
// image begun is removed. Takes no memory.
void Abandon();

}  // namespace PngPicture
