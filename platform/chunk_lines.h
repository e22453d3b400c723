// The include file's new lines as the chunk writer (files.h) keeps them: a
// chunk stored at a time, and the file cut back to its last whole new line,
// or to what it held before, when a chunk does not get in or the program
// ends. The same on every host; inside the host layer only.
//
// The host's chunk writer calls Start, Store and Stop only where no ending
// can come in between (on POSIX with every signal held, on Windows under
// the writer's lock), and CutBack from the ending itself: on POSIX from a
// signal handler, so CutBack makes only async-signal-safe calls (pwrite
// and ftruncate).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/files.h"

namespace ChunkLines {

// The new lines begin at `at` of the file open as `handle`, over the
// `replaced` bytes there (a mark and what follows it; at most 512 are kept
// to be put back).
void Start(int handle, int64_t at, std::string_view replaced);
// Stores one chunk at the end of the new lines; once a chunk has failed,
// that failure again, and nothing is written.
HostFiles::ChunkOutcome Store(std::string_view bytes, std::span<const uint32_t> lineEnds);
// Cuts the file back to its whole new lines, or puts back what they went
// over when none is whole. Does nothing when no file is being written.
void CutBack();
// The file is left alone from now on.
void Stop();

}  // namespace ChunkLines
