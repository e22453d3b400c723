// The include file, appended to as lines ended by CR LF. The new lines
// start at the first mark 26 within the file's last 256 bytes, or at its
// end; the file is locked while open, and ends where the new lines end.
// Lines are collected here and reach the file a chunk at a time; the file
// is guarded (HostFiles::GuardFile) so that it only ever ends at a whole
// line, however the run ends: with the whole lines of the chunks it took,
// or as it was when it took none.
#pragma once

#include <cstddef>
#include <string_view>

#include "converter/texts.h"
#include "platform/files.h"

namespace IncludeWriter {

// Lines reach the file in chunks that end at multiples of their size in
// the file, so a chunk may end inside a line: the page cache takes such
// round chunks much faster than chunks that end anywhere. A run's chunks
// grow to ChunkSize from FirstChunkSize, each as large as all the new
// bytes before it: a small include file then takes few pages of memory,
// which cost a run's start and end, a large one a few more writes.
inline constexpr size_t ChunkSize = 256 * 1024;
inline constexpr size_t FirstChunkSize = 16 * 1024;

// The most room a line built in place may ask for: the longest string with
// a statement's fixed text around it fits many times over.
inline constexpr size_t LineRoom = 2 * MaxStringLength;

// Opens or creates the file. 64 for an empty path or one with a wildcard,
// before the host is asked; 70 when another run has it open. With
// `replace`, the file afterwards holds the new lines alone, and only once
// Complete has succeeded.
void Open(std::string_view path, bool replace);
bool IsOpen();
// Which file is open, whatever name it was opened by.
const HostFiles::FileIdentity& Identity();
void WriteLine(std::string_view text);
// A line built in place, with no copy of its own: BeginLine gives room for
// `room` bytes (15 when more than LineRoom), EndLine makes the first
// `length` of them the next line, as WriteLine would. Until EndLine the
// bytes are no line of the file: a failure in between leaves nothing of
// them, and the next BeginLine starts afresh.
char* BeginLine(size_t room);
void EndLine(size_t length);
// Every line written so far is in the file; raises when the file cannot
// take them.
void Complete();
// Does what Complete does where it still can, then releases the file;
// never raises, so that it can follow any failure.
void Close();

}  // namespace IncludeWriter
