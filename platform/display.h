// The host's display: mirrors the console's grid of cells.
//
// Two kinds. Terminal (standard output is a terminal): the grid drawn with
// CP437 glyphs in UTF-8 and SGR colours, changed cells only, and scrolls that
// reach the terminal's scrollback. Text (standard output is anything else):
// every row that scrolls off the top, then the final screen, as UTF-8 lines
// (core/text_rows.h). A console in memory uses no display: until a start
// the display is None and does nothing. On Windows, Terminal is the console:
// its screen buffer's cells written directly, in its window's place and
// size, and scrolls that leave rows in the buffer above the window.
#pragma once

#include "core/cell.h"

namespace Display {

enum class Kind { None, Text, Terminal };

struct Size {
    int Columns;
    int Rows;
};

// Picks Terminal or Text for standard output and returns the screen size
// to use (the terminal's, each side 1 to 255, or 80 by 25). SIGPIPE is
// ignored from then on: a reader that goes away ends the output, not the
// program.
Size StartForStandardOutput();
// The size StartForStandardOutput would pick, without starting anything.
Size StandardOutputSize();
bool StandardOutputIsTerminal();
// Terminal or Text as above, with a screen of `size` instead. On the
// terminal it must fit inside StandardOutputSize(); a smaller screen is
// drawn from the top-left corner of the terminal, which is cleared first,
// and moves down a row with each scroll until its bottom row is the
// terminal's, so the rows above it are the ones that scrolled off, on
// their way to the scrollback. With `colouredText`, the text display's rows
// carry their colours as SGR sequences, each with a reset at its end, and
// only blanks on black count as trailing blanks (a coloured background is
// part of the picture). SIGPIPE keeps its action: a pager that quits ends
// the program the usual way.
void StartForStandardOutput(Size size, bool colouredText);

// The grid is row-major, `columns` cells a row, row 1 first. The cursor is
// given in screen coordinates counted from 1.

// The whole screen is about to scroll up one row: the grid still shows the
// screen before the scroll.
void ScrollingUp(const Cell* grid, int columns, int rows);
// Brings what the user sees up to date: before a key is waited for.
void Refresh(const Cell* grid, int columns, int rows, int cursorRow, int cursorColumn);
// The last drawing, when the program ends: the screen stays, colours are
// reset, and whatever follows starts on a fresh line below the cursor row.
// A program that ends without it has the terminal put right all the same
// (TerminalSession::EndAbruptly).
void Finish(const Cell* grid, int columns, int rows, int cursorRow, int cursorColumn);

// The errno of the first write to standard output that failed (a full
// disk, a size limit, a closed pipe while SIGPIPE is ignored), or 0.
// Nothing more is written there after one.
int OutputFailure();

}  // namespace Display
