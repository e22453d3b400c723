// DOS-style files on the host's file system.
//
// Paths come in as CP437 text, with '\' or '/' between components; they
// become UTF-8 host paths only here. Every operation that can fail returns
// the error number of the failure (53 file not found, 54 device, 57 I/O,
// 61 disk full, 64 bad file name, 67 too many files, 70 locked, 75 access
// denied, 76 path not found), or 0 when it succeeded. Handles are plain
// integers; NoHandle stands for "no file".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace HostFiles {

inline constexpr int NoHandle = -1;

// Which file a handle reaches, whatever name it was opened by.
struct FileIdentity {
    uint64_t Device;
    uint64_t Inode;
    friend bool operator==(FileIdentity, FileIdentity) = default;
};

// True when the path names at least one ordinary file: a regular file, or a
// symbolic link to one, whose name does not begin with '.'. A path ending in
// '/', '\' or ':' stands for every file in that directory ("*.*"). The last
// component may hold the wildcards '*' and '?', matched the DOS way: name
// and pattern split at their last '.', each half matched on its own, '?'
// one character, '*' the rest of the half, letters in either case.
// Anything that fails means "no".
bool OrdinaryFileExists(std::string_view path);

// Opens an existing file for reading, at its first byte. A directory is
// refused (75).
int OpenForReading(std::string_view path, int& handle);

// Opens a file for reading and writing, creating it when missing. Anything
// but a regular file or a directory is refused with 54 before it is opened
// in any way that could wait or act on a device.
int OpenForUpdate(std::string_view path, int& handle);

// Takes the exclusive lock that keeps two runs out of one file; 70 when
// another open of the file holds it. Released by Close.
int LockExclusive(int handle);

int Identity(int handle, FileIdentity& identity);
int Length(int handle, int64_t& length);
int Seek(int handle, int64_t position);
// Reads up to `capacity` bytes; `got` is 0 only at the end of the file.
int Read(int handle, char* buffer, size_t capacity, size_t& got);
// Writes all `size` bytes; `written` says how many the file took, also
// when it took fewer (61).
int Write(int handle, const char* data, size_t size, size_t& written);
int Truncate(int handle, int64_t length);
int Close(int handle);

}  // namespace HostFiles
