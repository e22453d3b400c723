// The text display's scrolled rows on their way to standard output (see
// scrolled_rows.cpp). Inside the POSIX display only.
#pragma once

#include "platform/display.h"

namespace ScrolledRows {

// A new run of rows of `columns` cells each, as text with their colours
// or without; rows still on their way from an earlier run go out first.
void Start(int columns, bool colouredText);
// The next row that scrolled off the screen.
void Add(const Cell* row);
// Writes every row added so far and waits until they are out: the errno of
// the first write to standard output that failed, or 0. After a failure
// nothing more goes to standard output.
int Drain();

}  // namespace ScrolledRows
