// The checked output's file on a POSIX host.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace OutputFile {

Opened Open(const std::string& path) {
    if (path == "-") return Opened{.Fd = STDOUT_FILENO};
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Opened{.Error = errno};
    struct stat status {};
    // If fstat fails, the file still opens but counts as not on disk.
    return Opened{.Fd = fd, .OnDisk = fstat(fd, &status) == 0 && S_ISREG(status.st_mode)};
}

// Not retried on EINTR: the descriptor may already be released and its number reused by another
// open.
int Close(int fd) { return close(fd) == 0 ? 0 : errno; }

void Remove(const std::string& path) { unlink(path.c_str()); }

}  // namespace OutputFile
