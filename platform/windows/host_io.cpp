// On Windows a descriptor is a handle's value (windows/host.h), and the
// errors are the system's own (GetLastError). Pipes report their end as
// ERROR_BROKEN_PIPE, which is the end of input here.
#include "platform/host_io.h"

#include <algorithm>
#include <cerrno>

#include "platform/windows/host.h"

namespace HostIo {
namespace {

using WindowsHost::ToHandle;

// Moves bytes through Win32 handles, either from the handle's current position or from a given
// offset, and hides the system's limits on a single transfer. Requests are cut to MostAtOnce
// because the system counts bytes in 32 bits: a size of exactly 4 GiB would otherwise become 0.
// Writes loop until everything is out and return a system error code, which CheckedWrite turns
// into an errno. Reads return a byte count, or -1 with the cause left in GetLastError for the
// caller to fetch before another system call.
constexpr size_t MostAtOnce = 1u << 30;

OVERLAPPED At(off_t at) {
    OVERLAPPED position{};
    const auto offset = static_cast<uint64_t>(at);
    // The cast keeps the low 32 bits: offset 0x100000005 gives Offset 5 and OffsetHigh 1.
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

bool IsEnd(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_NO_DATA; }

// A read or write at an OVERLAPPED offset on a handle opened for
// synchronous use leaves the handle's own position after the bytes it
// moved, where the next plain ReadFile or WriteFile would go on from.
// This keeps the position from before it, and the transfer's error
// (GetLastError) too: the positioned calls leave the sequential ones
// where they were, as pread and pwrite do. A handle with no position (a
// pipe) has nothing to keep.
class PositionKept {
public:
    explicit PositionKept(int fd) : Handle(ToHandle(fd)) {
        const LARGE_INTEGER none{};
        Kept = SetFilePointerEx(Handle, none, &Before, FILE_CURRENT) != 0;
    }
    ~PositionKept() {
        if (!Kept) return;
        const DWORD error = GetLastError();
        SetFilePointerEx(Handle, Before, nullptr, FILE_BEGIN);
        SetLastError(error);
    }
    PositionKept(const PositionKept&) = delete;
    PositionKept& operator=(const PositionKept&) = delete;

private:
    HANDLE Handle;
    LARGE_INTEGER Before{};
    bool Kept = false;
};

}  // namespace

ssize_t SafeRead(int fd, void* buffer, size_t size) {
    DWORD got = 0;
    // One call and no loop, so a short count is normal and does not mean the end; 0 does.
    if (ReadFile(ToHandle(fd), buffer, static_cast<DWORD>(std::min(size, MostAtOnce)), &got, nullptr)) return got;
    return IsEnd(GetLastError()) ? 0 : -1;
}

int FullWrite(int fd, const void* data, size_t size, size_t& written) {
    const char* const bytes = static_cast<const char*>(data);
    written = 0;
    while (written < size) {
        DWORD n = 0;
        if (!WriteFile(ToHandle(fd), bytes + written, static_cast<DWORD>(std::min(size - written, MostAtOnce)), &n, nullptr)) {
            return static_cast<int>(GetLastError());
        }
        // A write that succeeds without taking a byte would keep this loop going for ever, so it
        // is reported as a full disk. The count in written stays valid on failure.
        if (n == 0) return ERROR_DISK_FULL;
        written += n;
    }
    return 0;
}

namespace {

// The errno that tells the system's error in words (strerror): what the
// callers of CheckedWrite print.
int ErrnoFor(int error) {
    switch (error) {
    case 0: return 0;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
    }
}

}  // namespace

int CheckedWrite(int fd, const void* data, size_t size) {
    size_t written = 0;
    return ErrnoFor(FullWrite(fd, data, size, written));
}

ssize_t SafeReadAt(int fd, off_t at, void* buffer, size_t size) {
    const PositionKept kept(fd);
    char* const bytes = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < size) {
        OVERLAPPED position = At(at + static_cast<off_t>(got));
        DWORD n = 0;
        if (!ReadFile(ToHandle(fd), bytes + got, static_cast<DWORD>(std::min(size - got, MostAtOnce)), &n, &position)) {
            if (IsEnd(GetLastError())) break;
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    return static_cast<ssize_t>(got);
}

int FullWriteAt(int fd, off_t at, const void* data, size_t size, size_t& written) {
    const PositionKept kept(fd);
    const char* const bytes = static_cast<const char*>(data);
    written = 0;
    while (written < size) {
        OVERLAPPED position = At(at + static_cast<off_t>(written));
        DWORD n = 0;
        if (!WriteFile(ToHandle(fd), bytes + written, static_cast<DWORD>(std::min(size - written, MostAtOnce)), &n, &position)) {
            return static_cast<int>(GetLastError());
        }
        if (n == 0) return ERROR_DISK_FULL;
        written += n;
    }
    return 0;
}

// The end set through the file's information, not SetEndOfFile at a
// moved position: the handle's position stays where it was.
int TruncateAt(int fd, int64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    if (SetFileInformationByHandle(ToHandle(fd), FileEndOfFileInfo, &end, sizeof end)) return 0;
    return static_cast<int>(GetLastError());
}

}  // namespace HostIo
