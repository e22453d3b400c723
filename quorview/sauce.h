// The SAUCE record of an ANSI file: the 128 bytes at the file's end that
// begin with "SAUCE00", after the first end-of-file mark (26), so that the
// writer never draws them, with any comment lines ("COMNT" and 64 bytes a
// line) right before them. Who drew the screen, when, and how it is meant
// to be shown: its width and lines, iCE colours, letter spacing and font.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Sauce {

inline constexpr size_t RecordSize = 128;
// The record with the most comment lines it can count (255) before it.
inline constexpr size_t LargestTail = RecordSize + 5 + 255 * 64;

// What the record says about how the file is shown; all zero or empty
// when the tail holds no record, or its type has no such field.
struct Layout {
    bool Present = false;
    int Width = 0;          // columns; 0 when not given
    int Lines = 0;          // 0 when not given
    bool Ice = false;       // the blink bit is a bright background
    int LetterSpacing = 0;  // 8 or 9 pixels; 0 when not given
    std::string FontName{}; // as written, padding cut; empty when none
};
Layout LayoutOf(std::string_view tail);

// The record's fields, one "Name: value" a line, each line ended by LF,
// from `tail`, the file's last bytes (at most LargestTail of them); empty
// when `tail` does not end with a record.
std::string Describe(std::string_view tail);

// The tail of the file open as `handle` (ViewerFiles) that Describe reads:
// its last bytes, cut to what comes after a mark 26, since a record before
// the first mark would be drawn as text. Empty when the file ends in no
// record, has no mark, or its tail cannot be read (a pipe).
std::string ReadTail(int handle);

}  // namespace Sauce
