/*
 * Wraps the POSIX calls that read, write and truncate so that callers see neither interrupted
 * calls nor partial writes. Reads return a byte count, or -1 with errno set, while writes and
 * truncation return 0 or the errno value itself. The sequential calls move the descriptor's own
 * offset; the At calls take a position and leave that offset alone.
 */
#include "platform/host_io.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace HostIo {
namespace {

// False when the descriptor cannot be waited on, with errno set.
bool WaitWritable(int fd) {
    // Waits without limit. An interrupted wait counts as success, since FullWrite just tries the
    // write again.
    pollfd ready{fd, POLLOUT, 0};
    return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

ssize_t SafeRead(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// `written` is right on failure too: if 4 of 10 bytes go out and the next write fails, it holds 4.
int FullWrite(int fd, const void* data, size_t size, size_t& written) {
    const char* const bytes = static_cast<const char*>(data);
    written = 0;
    while (written < size) {
        const ssize_t n = write(fd, bytes + written, size - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
        } else if (n == 0) {
            // Retrying a write that accepts nothing could loop for ever, so it is reported as a
            // full disk.
            return ENOSPC;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitWritable(fd)) return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int CheckedWrite(int fd, const void* data, size_t size) {
    // By default, crossing the file size limit raises a signal that ends the process; ignored, the
    // write returns EFBIG. The setting is process-wide and stays.
    signal(SIGXFSZ, SIG_IGN);
    size_t written = 0;
    return FullWrite(fd, data, size, written);
}

// A count below `size` means end of file. An error returns -1 even after some bytes arrived.
ssize_t SafeReadAt(int fd, off_t at, void* buffer, size_t size) {
    char* const bytes = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, bytes + got, size - got, at + static_cast<off_t>(got));
        if (n == 0) break;
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return static_cast<ssize_t>(got);
}

int FullWriteAt(int fd, off_t at, const void* data, size_t size, size_t& written) {
    const char* const bytes = static_cast<const char*>(data);
    written = 0;
    while (written < size) {
        const ssize_t n = pwrite(fd, bytes + written, size - written, at + static_cast<off_t>(written));
        if (n > 0) {
            written += static_cast<size_t>(n);
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int TruncateAt(int fd, int64_t length) {
    int result;
    do {
        result = ftruncate(fd, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

}  // namespace HostIo
