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
// Ends the transfers still under way (see AbandonTransfers), then the handle.
int Close(int handle);

// Reads and Writes that go on beside the caller, on threads of the host
// layer, while the caller gets on with other work. Begin hands one over
// and returns at once; the transfers of a handle are carried out one after
// another, in the order they were begun. EndTransfer waits for the oldest
// one still to be ended, or carries it out itself when no helper is at it
// yet, and gives what Read or Write would have: the error number, and in
// `done` the bytes got or written (0 when the handle has none under way).
// A buffer belongs to its transfer until EndTransfer. A handle has at most
// MaxTransfersUnderWay under way, and at most two handles have any at a
// time. When no thread can be had, Begin does the transfer itself before it
// returns.
inline constexpr unsigned MaxTransfersUnderWay = 4;
void BeginRead(int handle, char* buffer, size_t capacity);
void BeginWrite(int handle, const char* data, size_t size);
int EndTransfer(int handle, size_t& done);
// Waits for every transfer under way for the handle; their results are
// dropped.
void AbandonTransfers(int handle);

}  // namespace HostFiles
