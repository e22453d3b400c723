// The checked output's file on Windows: a handle of CreateFileW's, its
// path in the code page of the command line, and each failure the errno
// whose words a POSIX host gives for it.
#include "platform/output_file.h"

#include <cerrno>

#include "platform/windows/host.h"

namespace OutputFile {
namespace {

// Opens, closes and removes the output file, reporting failures of the first two as errno values.
// Open gives back either a descriptor or an Error, and ErrnoForOpen picks that error from the
// system's code, looking at the path again where the code alone is ambiguous. Remove converts the
// path as Open does, so both name the same file.
int ErrnoForOpen(DWORD error, const std::wstring& path) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: {
        // The system refuses a folder with the same code as a protected file, so the attributes
        // decide between EISDIR and EACCES.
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

}  // namespace

Opened Open(const std::string& path) {
    // "-" stands for standard output, whose existing handle is passed on and nothing is created.
    if (path == "-") {
        const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return Opened{.Error = EBADF};
        return Opened{.Fd = WindowsHost::FromHandle(handle)};
    }
    const std::wstring wide = WindowsHost::Wide(path, CP_ACP);
    // CREATE_ALWAYS empties a file that exists. Leaving out FILE_SHARE_WRITE keeps others from
    // opening it for writing meanwhile.
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Opened{.Error = ErrnoForOpen(GetLastError(), wide)};
    return Opened{.Fd = WindowsHost::FromHandle(handle), .OnDisk = GetFileType(handle) == FILE_TYPE_DISK};
}

int Close(int fd) { return CloseHandle(WindowsHost::ToHandle(fd)) ? 0 : EIO; }

void Remove(const std::string& path) { DeleteFileW(WindowsHost::Wide(path, CP_ACP).c_str()); }

}  // namespace OutputFile
