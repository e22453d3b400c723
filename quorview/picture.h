// Showing a file's picture on the console, through the ANSI writer.
#pragma once

#include <cstdint>

namespace Picture {

enum class Outcome { Whole, EndedByKey };

// Writes the open source file (SourceFile) through WriteText up to its end
// or its first mark 26: at once, or at `baud` bits per second when that is
// not 0, with the display brought up to date as the bytes come and a key
// ending the show.
Outcome Show(uint64_t baud);

// Puts the cursor in column 1 of the lowest row that shows anything, or of
// the cursor's own row when that is lower, so that whatever follows the
// program comes below the picture.
void PlaceCursorBelowPicture();

}  // namespace Picture
