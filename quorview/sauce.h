// The SAUCE record of an ANSI file: the 128 bytes at the file's end that
// begin with "SAUCE00", after the first end-of-file mark (26), so that the
// writer never draws them, with any comment lines ("COMNT" and 64 bytes a
// line) right before them. Who drew the screen, when, and how it is meant
// to be shown; the viewer only reports it, and never takes its size from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Sauce {

inline constexpr size_t RecordSize = 128;
// The record with the most comment lines it can count (255) before it.
inline constexpr size_t LargestTail = RecordSize + 5 + 255 * 64;

// The record's fields, one "Name: value" a line, each line ended by LF,
// from `tail`, the file's last bytes (at most LargestTail of them); empty
// when `tail` does not end with a record.
std::string Describe(std::string_view tail);

// The tail of the file at `path` that Describe reads: its last bytes, cut
// to what comes after its first mark 26, since a record before the mark
// would be drawn as text. Empty in `problem` unless it cannot be read.
std::string ReadTail(const std::string& path, std::string& problem);

}  // namespace Sauce
