#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cp437.h"
#include "core/dos_names.h"
#include "core/utf8.h"
#include "core/error_numbers.h"
#include "platform/host_io.h"
#include "platform/posix/named_file.h"

namespace HostFiles {
namespace {

using namespace ErrorNumber;

struct PathRules {
    PathForm Form = PathForm::Dos;
};
PathRules Rules;

// The include file while it is open, when this run made it: where it
// stands by its own name (the file a symbolic link led to, not the link).
// Handle is NoHandle when there is none.
struct MadeState {
    int Handle = NoHandle;
    NamedFile Where;
};
MadeState Made;

// What stands in for the include file to be replaced when its name is a
// symbolic link that leads nowhere (OpenForReplacing): a file in memory,
// which nothing else can reach; NoHandle when there is none.
struct StandInState {
    int Handle = NoHandle;
};
StandInState StandIn;

std::string DirectoryPart(const std::string& host) {
    const size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

bool IsDirectory(const std::string& host) {
    struct stat status;
    return stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void TakePathsAs(PathForm form) { Rules = PathRules{form}; }

// The DOS way, '\' separates components as '/' does, and the CP437 text
// becomes UTF-8. A NUL byte cannot reach the host at all.
bool ToHostPath(std::string_view path, std::string& host) {
    if (path.find('\0') != std::string_view::npos) return false;
    if (Rules.Form == PathForm::Host) {
        host = path;
        return true;
    }
    std::string slashes(path);
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    host = Cp437::ToUtf8(slashes);
    return true;
}

int ErrorNumberFor(int error) {
    switch (error) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EEXIST: return FileAlreadyExists;
    case EPIPE: return DeviceUnavailable;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return AccessDenied;
    case EMFILE:
    case ENFILE: return TooManyFiles;
    case EWOULDBLOCK: return PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    // A name the system cannot follow to a file by its rules, however
    // the disk stands: too long, or symbolic links in a loop.
    case ENAMETOOLONG:
    case ELOOP: return BadFileName;
    default: return DeviceIoError;
    }
}

namespace {

// A missing file is "file not found" only where its directory exists.
int ErrorNumberForPath(int error, const std::string& host) {
    if (error == ENOENT && !IsDirectory(DirectoryPart(host))) return PathNotFound;
    return ErrorNumberFor(error);
}

// What a file to read or update may be: a regular file. Reading or writing
// a device, FIFO or socket would wait, act on hardware or destroy a disk's
// data.
int RefusalOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return 0;
    if (S_ISDIR(status.st_mode)) return AccessDenied;
    return BadFileMode;
}

// Of the flags a handle's status can change, the opens here ask for
// O_NONBLOCK alone: the status set to none clears it.
void ClearNonBlocking(int fd) { fcntl(fd, F_SETFL, 0); }

int OpenRetrying(const std::string& host, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = open(host.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opened non-blocking and without taking a terminal, so that whatever the
// name leads to by now cannot hold the program; then looked at through the
// handle, which is what will be read or written.
int OpenChecked(const std::string& host, int flags, int& handle) {
    const int fd = OpenRetrying(host, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return ErrorNumberForPath(errno, host);
    struct stat status;
    int refusal = fstat(fd, &status) != 0 ? ErrorNumberFor(errno) : RefusalOf(status);
    if (refusal != 0) {
        close(fd);
        return refusal;
    }
    ClearNonBlocking(fd);
    handle = fd;
    return 0;
}

bool IsRegularFile(const std::string& host) {
    struct stat status;
    return stat(host.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool AnyOrdinaryFileMatches(const std::string& directory, std::string_view pattern) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return false;
    const std::u32string patternCharacters = Utf8::Characters(pattern);
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(listing);
        if (entry == nullptr) break;
        if (entry->d_name[0] == '.' || !DosNames::Matches(entry->d_name, patternCharacters)) continue;
        struct stat status;
        found = fstatat(dirfd(listing), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }
    closedir(listing);
    return found;
}

bool OrdinaryFileFound(const std::string& host) {
    const size_t slash = host.rfind('/');
    const std::string_view last = std::string_view(host).substr(slash == std::string::npos ? 0 : slash + 1);
    if (last.empty() || last.front() == '.') return false;
    if (last.find_first_of("*?") == std::string_view::npos) return IsRegularFile(host);
    return AnyOrdinaryFileMatches(DirectoryPart(host), last);
}

}  // namespace

bool OrdinaryFileExists(std::string_view path) {
    std::string host;
    if (path.empty() || !ToHostPath(path, host)) return false;
    if (host.back() == '/' || host.back() == ':') host += "*.*";
    return OrdinaryFileFound(host);
}

NoOrdinaryFile WhyNoOrdinaryFile(std::string_view path) {
    std::string host;
    if (path.empty() || !ToHostPath(path, host)) return NoOrdinaryFile::Missing;
    const size_t slash = host.rfind('/');
    const std::string_view last = std::string_view(host).substr(slash == std::string::npos ? 0 : slash + 1);
    struct stat status;
    if (last.find_first_of("*?") != std::string_view::npos || stat(host.c_str(), &status) != 0) {
        return NoOrdinaryFile::Missing;
    }
    if (S_ISDIR(status.st_mode)) return NoOrdinaryFile::Directory;
    if (!S_ISREG(status.st_mode)) return NoOrdinaryFile::Device;
    return last.starts_with('.') ? NoOrdinaryFile::Hidden : NoOrdinaryFile::Missing;
}

int OpenForReading(std::string_view path, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    return OpenChecked(host, O_RDONLY, handle);
}

namespace {

// Where the file just made under `host` stands, by its own name: through
// a symbolic link, where the link led. Not kept when that cannot be told;
// the file then stays whatever becomes of the run.
void RememberMade(const std::string& host, int handle) {
    char* const real = realpath(host.c_str(), nullptr);
    const bool found = real != nullptr && OpenNamedFile(real, Made.Where);
    std::free(real);
    if (found) Made.Handle = handle;
}

void ForgetMade() {
    Made.Handle = NoHandle;
    CloseNamedFile(Made.Where);
}

bool IsLinkLeadingNowhere(const std::string& host) {
    struct stat link, target;
    return lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(host.c_str(), &target) != 0 &&
           errno == ENOENT;
}

// Where a symbolic link that leads nowhere would have the file made, its
// links followed one by one (an exclusive open refuses to follow them);
// `host` itself when it is no link.
std::string EndOfLinks(std::string host) {
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        const ssize_t size = readlink(host.c_str(), target, sizeof target - 1);
        if (size < 0) break;
        const std::string next(target, static_cast<size_t>(size));
        host = next.starts_with('/') || host.find('/') == std::string::npos ? next : DirectoryPart(host) + "/" + next;
    }
    return host;
}

}  // namespace

bool OpenNamedFile(const std::string& host, NamedFile& file) {
    const size_t slash = host.rfind('/');
    const std::string name = host.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int folder = open(DirectoryPart(host).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    file.Folder = folder;
    std::memcpy(file.Name, name.c_str(), name.size() + 1);
    return true;
}

void CloseNamedFile(NamedFile& file) {
    if (file.Folder >= 0) close(file.Folder);
    file = NamedFile{};
}

bool NamesEmptyFile(const NamedFile& file, int handle) {
    struct stat named, open;
    return file.Folder >= 0 && fstatat(file.Folder, file.Name, &named, 0) == 0 && fstat(handle, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino && open.st_size == 0;
}

void RemoveMadeFileWhenEmpty() {
    // Another run that holds the file's lock is using it: it stays.
    if (Made.Handle != NoHandle && flock(Made.Handle, LOCK_EX | LOCK_NB) == 0 && NamesEmptyFile(Made.Where, Made.Handle)) {
        unlinkat(Made.Where.Folder, Made.Where.Name, 0);
    }
}

int OpenForUpdate(std::string_view path, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    // A file size limit must end in error 61 with the lines before it kept,
    // not kill the program mid-write.
    signal(SIGXFSZ, SIG_IGN);
    // A look before the open: O_CREAT on a FIFO or device would open it.
    struct stat status;
    if (stat(host.c_str(), &status) == 0) {
        if (const int refusal = RefusalOf(status)) return refusal;
    } else if (errno != ENOENT) {
        return ErrorNumberForPath(errno, host);
    } else if (const std::string made = EndOfLinks(host); OpenChecked(made, O_RDWR | O_CREAT | O_EXCL, handle) == 0) {
        RememberMade(made, handle);
        return 0;
    }
    return OpenChecked(host, O_RDWR | O_CREAT, handle);
}

int OpenForReplacing(std::string_view path, int& handle) {
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    if (!IsLinkLeadingNowhere(host)) return OpenForUpdate(path, handle);
    handle = memfd_create("quorvel-stand-in", MFD_CLOEXEC);
    if (handle < 0) return ErrorNumberFor(errno);
    // The replacement takes its permissions: those of a file made anew.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(handle, 0666 & ~mask) != 0) {
        const int error = errno;
        close(handle);
        handle = NoHandle;
        return ErrorNumberFor(error);
    }
    StandIn.Handle = handle;
    return 0;
}

bool StillNamedBy(std::string_view path, int handle) {
    std::string host;
    if (!ToHostPath(path, host)) return false;
    if (handle == StandIn.Handle) return IsLinkLeadingNowhere(host);
    struct stat named, open;
    if (stat(host.c_str(), &named) != 0 || fstat(handle, &open) != 0) return false;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

namespace {

// The record locks, on bytes far beyond any file's end, so that they are
// never in the way of a read or a write, even where a file system makes
// such locks binding: the run's byte, which keeps two runs apart, and
// after it one byte for each process, which tells this run's include file
// from any other however it is reached.
constexpr off_t RunLockAt = 0x7FFF'FFFF'0000'0000;

// The byte of this process's own lock once it holds one, 0 before: no
// file shows this run's lock until then.
struct OwnLockState {
    off_t At = 0;
};
OwnLockState OwnLock;

struct flock RecordLock(short type, off_t at) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return lock;
}

// 0, or why the lock was not taken. Open-file-description locks: taken
// for the handle, as flock is, not for the process.
int TakeRecordLock(int handle, off_t at) {
    struct flock lock = RecordLock(F_WRLCK, at);
    return fcntl(handle, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

}  // namespace

// flock, and the POSIX record locks that network file systems keep on the
// server where flock may be local to the client (NFS mounted with
// local_lock=flock, Lustre's localflock), and that FUSE file systems may
// forward. A file system that keeps no record locks refuses them (EINVAL,
// ENOLCK, EOPNOTSUPP...): flock alone keeps the runs apart there.
int LockExclusive(int handle) {
    int result;
    do {
        result = flock(handle, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return ErrorNumberFor(errno);
    const int record = TakeRecordLock(handle, RunLockAt);
    if (record == EAGAIN || record == EACCES) return PermissionDenied;
    const off_t ownAt = RunLockAt + 1 + getpid();
    if (record == 0 && TakeRecordLock(handle, ownAt) == 0) OwnLock.At = ownAt;
    return 0;
}

bool ShowsThisRunsLock(int handle) {
    if (OwnLock.At == 0) return false;
    struct flock probe = RecordLock(F_RDLCK, OwnLock.At);
    return fcntl(handle, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

namespace {

FileIdentity IdentityOf(const struct stat& status) {
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

int Identity(int handle, FileIdentity& identity) {
    struct stat status;
    if (fstat(handle, &status) != 0) return ErrorNumberFor(errno);
    identity = IdentityOf(status);
    return 0;
}

// Only a regular file can be an include file, under its own identity or
// through another view of it.
bool IsStandardOutputOrError(const FileIdentity& identity) {
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status;
        if (fstat(stream, &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (IdentityOf(status) == identity || ShowsThisRunsLock(stream)) return true;
    }
    return false;
}

bool IsStandardError(std::string_view path) {
    struct stat error, named;
    std::string host;
    if (fstat(STDERR_FILENO, &error) != 0 || !S_ISREG(error.st_mode)) return false;
    if (ShowsThisRunsLock(STDERR_FILENO)) return true;
    return ToHostPath(path, host) && stat(host.c_str(), &named) == 0 && named.st_dev == error.st_dev &&
           named.st_ino == error.st_ino;
}

int Length(int handle, int64_t& length) {
    struct stat status;
    if (fstat(handle, &status) != 0) return ErrorNumberFor(errno);
    length = static_cast<int64_t>(status.st_size);
    return 0;
}

int ReadBlock(int handle, std::span<char> block, size_t& got) {
    got = 0;
    while (got < block.size()) {
        const ssize_t n = HostIo::SafeRead(handle, block.data() + got, block.size() - got);
        if (n < 0) return ErrorNumberFor(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

int ReadAt(int handle, int64_t at, std::span<char> bytes, size_t& got) {
    const ssize_t n = HostIo::SafeReadAt(handle, static_cast<off_t>(at), bytes.data(), bytes.size());
    got = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? ErrorNumberFor(errno) : 0;
}

int Close(int handle) {
    if (handle == Made.Handle) {
        RemoveMadeFileWhenEmpty();
        ForgetMade();
    }
    if (handle == StandIn.Handle) StandIn = StandInState{};
    // After EINTR the handle is gone all the same on this host.
    if (close(handle) != 0 && errno != EINTR) return ErrorNumberFor(errno);
    return 0;
}

}  // namespace HostFiles
