// quorview's files on a POSIX host.
#include "platform/viewer_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_io.h"

namespace ViewerFiles {

// A refused file leaves no descriptor behind: whatever is refused after the open is closed here,
// and the caller gets only the reason.
Opened Open(const std::string& path, bool ordinaryOnly) {
    // O_NONBLOCK: the open of a FIFO returns at once instead of waiting for
    // a writer; a file that is taken gets its blocking reads back below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (ordinaryOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        // ENOTDIR counts as missing too: for "notes.txt/a" with notes.txt a plain file, nothing
        // can stand at that path.
        if (errno == ENOENT || errno == ENOTDIR) return Opened{.Why = Refusal::Missing};
        return Opened{.Why = Refusal::Failed, .Error = errno};
    }
    struct stat status {};
    Refusal why = Refusal::None;
    int error = 0;
    // The open descriptor is examined, not the path, so the file judged is the one that will be
    // read even if the path is renamed meanwhile.
    if (fstat(fd, &status) != 0) {
        why = Refusal::Failed;
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        why = Refusal::Directory;
    } else if (ordinaryOnly && !S_ISREG(status.st_mode)) {
        // Folders are caught before this test, so they are reported as Directory whether or not
        // ordinaryOnly is set.
        why = Refusal::NotOrdinary;
    } else if (ordinaryOnly && fcntl(fd, F_SETFL, 0) != 0) {
        why = Refusal::Failed;
        error = errno;
    }
    if (why != Refusal::None) {
        close(fd);
        // The errno was saved before close, which may change it.
        return Opened{.Why = why, .Error = error};
    }
    return Opened{.Handle = fd};
}

// A return of 0 with got at 0 means the end of the file, when size is not 0.
int Read(int handle, char* into, size_t size, size_t& got) {
    got = 0;
    const ssize_t n = HostIo::SafeRead(handle, into, size);
    if (n < 0) return errno;
    got = static_cast<size_t>(n);
    return 0;
}

int ReadAt(int handle, uint64_t at, char* into, size_t size, size_t& got) {
    got = 0;
    const ssize_t n = HostIo::SafeReadAt(handle, static_cast<off_t>(at), into, size);
    if (n < 0) return errno;
    got = static_cast<size_t>(n);
    return 0;
}

// On failure length keeps its old value.
int Length(int handle, uint64_t& length) {
    struct stat status {};
    if (fstat(handle, &status) != 0) return errno;
    length = static_cast<uint64_t>(status.st_size);
    return 0;
}

// False for a pipe or a terminal that cannot seek.
bool Rewind(int handle) { return lseek(handle, 0, SEEK_SET) == 0; }

// Inode numbers are unique only within one device, so both must match; stat follows links, so a
// link to the open file counts as naming it.
bool Names(const std::string& path, int handle) {
    struct stat named {}, open {};
    if (stat(path.c_str(), &named) != 0 || fstat(handle, &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void Close(int handle) {
    if (handle >= 0) close(handle);
}

// The text is copied into the string, as a later strerror call may overwrite its buffer.
std::string Words(int error) { return std::strerror(error); }

}  // namespace ViewerFiles
