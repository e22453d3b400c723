// The console: one PC text screen and keyboard per program.
//
// A grid of cells (CP437 character code and PC colour attribute), a cursor,
// a text window that output stays inside, and a line input from the
// keyboard. The grid is the truth; the host's display only mirrors it.
// Rows, columns and colours are signed 16-bit integers; positions are
// window coordinates counted from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace Console {

// An argument of MoveCursor or SetColor that is left out keeps its value.
using Optional = std::optional<int16_t>;
inline constexpr std::nullopt_t Omitted = std::nullopt;

struct TextWindow {
    uint8_t Top;
    uint8_t Bottom;
    uint8_t Left;
    uint8_t Right;
};

// The grid's cells (core/cell.h).
using ::Cell;

// Takes the screen as the host display finds it: its size, blank cells in
// colour 7, the cursor at the top left, the whole screen as the window.
void Start();
// The same with no host display: the grid alone, for a run that shows
// nothing (the converters' argument mode, quorview's pictures) and for
// tests; may be called again to begin afresh. With `keepScrolledRows` the
// rows that scroll off the top are kept (ScrolledRows).
void StartInMemory(int columns, int rows, bool keepScrolledRows = false);
// Brings the display up to date for the last time (the program is ending).
void Finish();

// For a program that shows rather than asks: the screen at `size` on the
// host display (see Display::StartForStandardOutput), its text rows with
// their colours when `colouredText`, and no keys read until WatchKeys.
// The terminal is put right however the program ends.
void StartForShowing(Display::Size size, bool colouredText);
// From now on keys are read, when standard input is a terminal (raw
// mode): true then; otherwise nothing is ever read.
bool WatchKeys();
// Takes a typed key without waiting: true when there was one. Always false
// while keys are not watched.
bool KeyPressed();
// Brings what the user sees up to date now, for output that is meant to be
// watched as it comes.
void Refresh();

int16_t CursorRow();
int16_t CursorColumn();
void MoveCursor(Optional row, Optional column);
TextWindow CurrentWindow();
void SetColor(Optional foreground, Optional background);
// The colour attribute itself (blink, background, foreground bits), as
// SetColor of its foreground (16 up with the blink bit) and background
// would make it; every attribute is one SetColor can make.
void SetTextAttribute(uint8_t attribute);
void PutText(std::string_view text);
// The text at the cursor a character at a time as PutText would write each
// one: no fit rule for the whole, a new row at each row's end.
void PutCharacters(std::string_view text);
// Cells at the cursor one after another, each as PutText of its character
// would write it with the text attribute set to the cell's own (the row a
// scroll before a cell blanks takes that cell's attribute). The text
// attribute stays as it is.
void PutCells(const Cell* cells, size_t count);
void NewLine();
void ClearWindow();
std::string InputField(std::string_view prompt);

// The first field of a typed line: leading blanks skipped, then either a
// double-quoted field or everything up to the first comma.
std::string FirstField(std::string_view line);

// In memory: the rows that scrolled off the top, oldest first, when kept.
const std::vector<std::vector<Cell>>& ScrolledRows();
// Lets go of the rows kept so far, for a caller that takes them as they
// come; the count goes on.
void ForgetScrolledRows();
// How many rows have scrolled off the top since the start, kept or not.
uint64_t ScrolledRowCount();

// Read-only views for the writer's commands, quorview's pictures and tests.
uint8_t TextAttribute();
Cell CellAt(int screenRow, int screenColumn);  // counted from 1
int ScreenColumns();
int ScreenRows();

}  // namespace Console
