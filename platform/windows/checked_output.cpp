// The checked output on Windows: the file is a handle of CreateFileW's,
// its path in the code page of the command line, and each failure becomes
// the errno whose words a POSIX host gives for it.
#include "platform/checked_output.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host_io.h"
#include "platform/windows/host.h"

namespace CheckedOutput {
namespace {

constexpr size_t BufferSize = 256 * 1024;

// The open output; Open sets it afresh.
struct OutputState {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    // A file on a disk, removed when it could not be written whole; empty
    // for standard output and anything else (a device is never removed).
    std::wstring Path{};
    std::vector<char> Buffer{};
    int Error = 0;  // the errno of the first failure, 0 while there is none
    bool Discarded = false;
    bool Owned = false;  // opened here, and closed here
};
OutputState State;

int ErrnoForOpen(DWORD error, const std::wstring& path) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EISDIR : EACCES;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
    }
}

void Flush() {
    if (State.Error == 0 && !State.Discarded && !State.Buffer.empty()) {
        State.Error = HostIo::CheckedWrite(WindowsHost::FromHandle(State.Handle), State.Buffer.data(), State.Buffer.size());
    }
    State.Buffer.clear();
}

}  // namespace

std::string Open(const std::string& path) {
    const bool standardOutput = path == "-";
    const std::wstring wide = WindowsHost::Wide(path, CP_ACP);
    const HANDLE handle = standardOutput ? GetStdHandle(STD_OUTPUT_HANDLE)
                                         : CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return std::strerror(standardOutput ? EBADF : ErrnoForOpen(GetLastError(), wide));
    }
    const bool onDisk = GetFileType(handle) == FILE_TYPE_DISK;
    State = OutputState{.Handle = handle, .Path = !standardOutput && onDisk ? wide : std::wstring(), .Owned = !standardOutput};
    State.Buffer.reserve(BufferSize);
    return {};
}

void Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && State.Error == 0 && !State.Discarded) {
        const size_t room = BufferSize - State.Buffer.size();
        const size_t piece = size < room ? size : room;
        State.Buffer.insert(State.Buffer.end(), bytes, bytes + piece);
        bytes += piece;
        size -= piece;
        if (State.Buffer.size() == BufferSize) Flush();
    }
}

bool Failed() { return State.Error != 0; }

void Discard() {
    State.Discarded = true;
    State.Buffer.clear();
}

std::string Close() {
    Flush();
    if (State.Owned && !CloseHandle(State.Handle) && State.Error == 0) State.Error = EIO;
    if (!State.Path.empty() && (State.Error != 0 || State.Discarded)) DeleteFileW(State.Path.c_str());
    const int error = State.Error;
    State = OutputState{};
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace CheckedOutput
