// The guard of the include file (files.h, GuardFile): what an ending does
// to it, kept where a signal handler can act on it. The same on every
// host; inside the host layer only.
//
// The host's chunk writer calls Set and Clear only where no ending can
// come in between (on POSIX with every signal held, on Windows under the
// writer's lock), and Cut from there or from the ending itself: on POSIX
// from a signal handler, so Cut makes only async-signal-safe calls (pwrite
// and ftruncate).
#pragma once

#include <cstdint>
#include <string_view>

namespace GuardedFile {

// From now on Cut writes `putBack` (at most MostPutBack bytes) at `cutAt`
// of the file open as `handle`, and cuts the file right after it.
inline constexpr size_t MostPutBack = 512;
void Set(int handle, int64_t cutAt, std::string_view putBack);
// Cut does nothing from now on.
void Clear();
// 0, or the host's error number for what failed.
int Cut();

}  // namespace GuardedFile
