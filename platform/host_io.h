// Reads and writes on the host's file descriptors that see a signal or a
// non-blocking descriptor through. Only read, write, pread, pwrite, poll
// and ftruncate are called and nothing is allocated, so all may run in a
// signal handler.
// On Windows a descriptor is a handle's value, the errors are the system's
// error codes (GetLastError) where errno is named here, and the end of a
// pipe is the end of input.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace HostIo {

// One read(), begun again when a signal interrupts it before any byte
// came: the bytes read (0 at the end of input), or -1 with errno set. A
// descriptor with nothing to read yet and O_NONBLOCK set still gives -1
// with EAGAIN, for the caller to wait as it sees fit.
ssize_t SafeRead(int fd, void* buffer, size_t size);

// Writes all `size` bytes, through interruptions, short writes and a
// non-blocking descriptor's EAGAIN (waited out with poll). Returns 0, or
// the errno of the failure that stopped it; a write that takes no byte is
// a failure too, ENOSPC. `written` tells how many bytes got through either
// way.
int FullWrite(int fd, const void* data, size_t size, size_t& written);

// A write whose failure matters (standard output, a picture's file): all
// `size` bytes, or the errno of what stopped them, as FullWrite gives it.
// A file size limit fails with EFBIG instead of ending the program:
// SIGXFSZ is ignored from the first call on.
int CheckedWrite(int fd, const void* data, size_t size);

// The same two at a position of a file, for files read and written in
// place: SafeReadAt reads until `size` bytes are in or the file ends
// (returns the bytes read, or -1 with errno set), FullWriteAt writes all
// `size` bytes from `at` on. Neither moves the descriptor's own position,
// so that a SafeRead after one goes on where the last SafeRead ended, on
// both hosts: pread and pwrite leave it alone, and on Windows, where a
// read or write at an offset moves a handle's position, it is put back.
ssize_t SafeReadAt(int fd, off_t at, void* buffer, size_t size);
int FullWriteAt(int fd, off_t at, const void* data, size_t size, size_t& written);

// Sets the file's length (cuts it, or extends it with zeros), the
// descriptor's position left where it was: 0, or the host's error. Safe
// in a signal handler.
int TruncateAt(int fd, int64_t length);

}  // namespace HostIo
