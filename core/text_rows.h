// Rows of cells as text, the same on every host: the glyphs in UTF-8 and
// the PC's colours as SGR sequences, as the host's display writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/cell.h"

namespace TextRows {

inline constexpr std::string_view ResetColours = "\x1b[0m";

void AppendNumber(std::string& out, int number);
// The SGR sequence of a PC attribute: colours always explicit, bit 7 blink,
// or, once BlinkAsBrightBackground(true) is called, a bright background
// (iCE colours, SGR 100 to 107) for every row written from then on.
void BlinkAsBrightBackground(bool ice);
void AppendColours(std::string& out, uint8_t attribute);

// A row as a line of the text display: the row without its trailing
// blanks (codes 32, 0 and 255, which look the same; with `colours`, only
// those on black, and with iCE colours not on the dark grey of black with
// bit 7), with `colours` in SGR sequences and a reset at the end, then a
// line feed.
void AppendRow(std::string& out, const Cell* row, int columns, bool colours);
// The most room a string takes while AppendRow writes each row of a
// screen of `columns` by `rows` cells to it without colours, the room a
// row is built in included: a string that has it from the start is never
// grown by them.
size_t PlainScreenRoom(int columns, int rows);

// How many of a screen's rows (row-major, `columns` cells each) the text
// display writes at its end: up to the last whose text is not empty.
int ShownRows(const Cell* grid, int columns, int rows, bool colours);

}  // namespace TextRows
