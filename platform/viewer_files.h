// The files quorview reads: the file shown, its SAUCE record and a console
// font. Paths are the host's bytes as the command line or the environment
// gives them; errors are the host's (errno, or on Windows the system's
// error code) and Words says them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ViewerFiles {

enum class Refusal { None, Missing, Directory, NotOrdinary, Failed };

struct Opened {
    int Handle = -1;                  // -1 unless Why is None
    Refusal Why = Refusal::None;
    int Error = 0;                    // the host's error, when Why is Failed
};

// Opens `path` for reading. With `ordinaryOnly`, only a regular file (or a
// link to one) is taken: a FIFO, a device or a socket is refused at once,
// and the open never waits on one. Otherwise anything but a directory,
// a pipe too.
Opened Open(const std::string& path, bool ordinaryOnly);

// Up to `size` bytes from where the last read ended; `got` is 0 only at
// the end. 0, or the host's error.
int Read(int handle, char* into, size_t size, size_t& got);
// Up to `size` bytes from `at`, as many as the file has there.
int ReadAt(int handle, uint64_t at, char* into, size_t size, size_t& got);
// The file's length in bytes: 0, or the host's error.
int Length(int handle, uint64_t& length);
// Back to the first byte: false when the file cannot be read again (a
// pipe, a terminal).
bool Rewind(int handle);
// True when `path` names the very file open as `handle`.
bool Names(const std::string& path, int handle);
void Close(int handle);

// The host's words for one of its errors ("Permission denied").
std::string Words(int error);

}  // namespace ViewerFiles
