#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/cp437.h"

namespace HostFiles {
namespace {

constexpr int FileNotFound = 53;
constexpr int DeviceRefused = 54;
constexpr int DeviceIoError = 57;
constexpr int DiskFull = 61;
constexpr int BadFileName = 64;
constexpr int TooManyFiles = 67;
constexpr int Locked = 70;
constexpr int AccessDenied = 75;
constexpr int PathNotFound = 76;

// The host's form of a path: '\' separates components as '/' does, and the
// CP437 text becomes UTF-8. A NUL byte cannot reach the host at all.
bool ToHostPath(std::string_view path, std::string& host) {
    if (path.find('\0') != std::string_view::npos) return false;
    std::string slashes(path);
    for (char& c : slashes) {
        if (c == '\\') c = '/';
    }
    host = Cp437::ToUtf8(slashes);
    return true;
}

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

int ErrorNumberFor(int error) {
    switch (error) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return AccessDenied;
    case EMFILE:
    case ENFILE: return TooManyFiles;
    case EWOULDBLOCK: return Locked;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    case ENAMETOOLONG: return BadFileName;
    default: return DeviceIoError;
    }
}

// A missing file is "file not found" only where its directory exists.
int ErrorNumberFor(int error, const std::string& host) {
    if (error == ENOENT && !IsDirectory(DirectoryPart(host))) return PathNotFound;
    return ErrorNumberFor(error);
}

// What the include file may be: a regular file. Writing into a device,
// FIFO or socket would wait, act on hardware or destroy a disk's data.
int RefusalForUpdate(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return 0;
    if (S_ISDIR(status.st_mode)) return AccessDenied;
    return DeviceRefused;
}

void ClearNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int OpenRetrying(const std::string& host, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = open(host.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Closes a handle that is being refused and passes the refusal on.
int Refuse(int fd, int number) {
    close(fd);
    return number;
}

// --- The DOS match ---------------------------------------------------------

// Names are compared as characters: UTF-8 decoded, a byte that is not valid
// UTF-8 kept as a unit of its own that equals no character.
std::u32string Characters(std::string_view utf8) {
    constexpr char32_t InvalidByte = 0x110000;
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (valid) {
            out.push_back(c);
            i += length;
        } else {
            out.push_back(InvalidByte + lead);
            ++i;
        }
    }
    return out;
}

// Letter case folded for the letters that have two cases in CP437's
// Latin range.
char32_t Folded(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

bool HalfMatches(std::u32string_view name, std::u32string_view pattern) {
    size_t i = 0;
    for (const char32_t p : pattern) {
        if (p == U'*') return true;
        if (i == name.size()) return false;
        if (p != U'?' && Folded(p) != Folded(name[i])) return false;
        ++i;
    }
    return i == name.size();
}

struct Halves {
    std::u32string_view Base;
    std::u32string_view Extension;
};

Halves SplitAtLastDot(std::u32string_view text) {
    const size_t dot = text.rfind(U'.');
    if (dot == std::u32string_view::npos) return {text, {}};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

bool NameMatches(std::string_view name, const std::u32string& pattern) {
    const std::u32string characters = Characters(name);
    const Halves n = SplitAtLastDot(characters);
    const Halves p = SplitAtLastDot(pattern);
    return HalfMatches(n.Base, p.Base) && HalfMatches(n.Extension, p.Extension);
}

bool IsRegularFile(const std::string& host) {
    struct stat status;
    return stat(host.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool AnyOrdinaryFileMatches(const std::string& directory, std::string_view pattern) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return false;
    const std::u32string patternCharacters = Characters(pattern);
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(listing);
        if (entry == nullptr) break;
        if (entry->d_name[0] == '.' || !NameMatches(entry->d_name, patternCharacters)) continue;
        struct stat status;
        found = fstatat(dirfd(listing), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }
    closedir(listing);
    return found;
}

}  // namespace

bool OrdinaryFileExists(std::string_view path) {
    std::string host;
    if (path.empty() || !ToHostPath(path, host)) return false;
    if (host.back() == '/' || host.back() == ':') host += "*.*";
    const size_t slash = host.rfind('/');
    const std::string_view last = std::string_view(host).substr(slash == std::string::npos ? 0 : slash + 1);
    if (last.empty() || last.front() == '.') return false;
    if (last.find_first_of("*?") == std::string_view::npos) return IsRegularFile(host);
    return AnyOrdinaryFileMatches(DirectoryPart(host), last);
}

int OpenForReading(std::string_view path, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    // Non-blocking for the open alone, so that a FIFO put in the file's
    // place cannot hold the program before it looks at what it opened.
    const int fd = OpenRetrying(host, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ErrorNumberFor(errno, host);
    struct stat status;
    if (fstat(fd, &status) != 0) return Refuse(fd, ErrorNumberFor(errno));
    if (S_ISDIR(status.st_mode)) return Refuse(fd, AccessDenied);
    ClearNonBlocking(fd);
    handle = fd;
    return 0;
}

int OpenForUpdate(std::string_view path, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    // A file size limit must end in error 61 with the lines before it kept,
    // not kill the program mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    struct stat status;
    if (stat(host.c_str(), &status) == 0) {
        if (const int refusal = RefusalForUpdate(status)) return refusal;
    } else if (errno != ENOENT) {
        return ErrorNumberFor(errno, host);
    }
    // The name may have changed hands since the look: non-blocking and
    // without taking a terminal, then looked at again through the handle.
    const int fd = OpenRetrying(host, O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return ErrorNumberFor(errno, host);
    if (fstat(fd, &status) != 0) return Refuse(fd, ErrorNumberFor(errno));
    if (const int refusal = RefusalForUpdate(status)) return Refuse(fd, refusal);
    ClearNonBlocking(fd);
    handle = fd;
    return 0;
}

int LockExclusive(int handle) {
    int result;
    do {
        result = flock(handle, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : ErrorNumberFor(errno);
}

int Identity(int handle, FileIdentity& identity) {
    struct stat status;
    if (fstat(handle, &status) != 0) return ErrorNumberFor(errno);
    identity = FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    return 0;
}

int Length(int handle, int64_t& length) {
    struct stat status;
    if (fstat(handle, &status) != 0) return ErrorNumberFor(errno);
    length = static_cast<int64_t>(status.st_size);
    return 0;
}

int Seek(int handle, int64_t position) {
    return lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0 ? ErrorNumberFor(errno) : 0;
}

int Read(int handle, char* buffer, size_t capacity, size_t& got) {
    got = 0;
    ssize_t n;
    do {
        n = read(handle, buffer, capacity);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return ErrorNumberFor(errno);
    got = static_cast<size_t>(n);
    return 0;
}

int Write(int handle, const char* data, size_t size, size_t& written) {
    written = 0;
    while (written < size) {
        const ssize_t n = write(handle, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrorNumberFor(errno);
        if (n == 0) return DiskFull;
        written += static_cast<size_t>(n);
    }
    return 0;
}

int Truncate(int handle, int64_t length) {
    int result;
    do {
        result = ftruncate(handle, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : ErrorNumberFor(errno);
}

int Close(int handle) {
    // Transfers still under way end first: their buffers and the handle
    // must outlive them.
    AbandonTransfers(handle);
    // After EINTR the handle is gone all the same on this host.
    if (close(handle) != 0 && errno != EINTR) return ErrorNumberFor(errno);
    return 0;
}

}  // namespace HostFiles
