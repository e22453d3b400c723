// quorview's files on Windows: handles of CreateFileW's, paths in the code
// page of the command line.
#include "platform/viewer_files.h"

#include "platform/host_io.h"
#include "platform/windows/host.h"

namespace ViewerFiles {
namespace {

using WindowsHost::FromHandle;
using WindowsHost::ToHandle;

// A drive or network share that isn't there counts as missing too, not just an absent file or
// folder.
bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

}  // namespace

// A refused open carries its reason in Why, and only Failed also carries the system's error code,
// which Words can turn into text.
Opened Open(const std::string& path, bool ordinaryOnly) {
    const std::wstring wide = WindowsHost::Wide(path, CP_ACP);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // CreateFileW without backup semantics refuses a directory with the same access-denied error
    // as a protected file, so directories are told apart first.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Opened{.Why = Refusal::Directory};
    }
    // Sharing all three ways lets a file open while another program writes it, and lets others
    // rename or delete it meanwhile.
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissing(error)) return Opened{.Why = Refusal::Missing};
        return Opened{.Why = Refusal::Failed, .Error = static_cast<int>(error)};
    }
    // Names such as NUL or a pipe's open successfully, so only the handle's type shows that they
    // are no disk file.
    if (ordinaryOnly && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return Opened{.Why = Refusal::NotOrdinary};
    }
    return Opened{.Handle = FromHandle(handle)};
}

int Read(int handle, char* into, size_t size, size_t& got) {
    // Cleared first, so a failed read leaves a count of 0 beside its error code.
    got = 0;
    const ssize_t n = HostIo::SafeRead(handle, into, size);
    if (n < 0) return static_cast<int>(GetLastError());
    got = static_cast<size_t>(n);
    return 0;
}

// SafeReadAt leaves the handle's position for the reads in order.
int ReadAt(int handle, uint64_t at, char* into, size_t size, size_t& got) {
    got = 0;
    const ssize_t n = HostIo::SafeReadAt(handle, static_cast<off_t>(at), into, size);
    if (n < 0) return static_cast<int>(GetLastError());
    got = static_cast<size_t>(n);
    return 0;
}

int Length(int handle, uint64_t& length) {
    LARGE_INTEGER size{};
    // On failure length keeps the caller's value.
    if (!GetFileSizeEx(ToHandle(handle), &size)) return static_cast<int>(GetLastError());
    length = static_cast<uint64_t>(size.QuadPart);
    return 0;
}

bool Rewind(int handle) {
    // A pipe or console has no start to go back to, so it is turned down before any seek.
    if (GetFileType(ToHandle(handle)) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER start{};
    return SetFilePointerEx(ToHandle(handle), start, nullptr, FILE_BEGIN) != 0;
}

bool Names(const std::string& path, int handle) {
    // Access 0 asks for metadata only, and backup semantics lets the path be a directory.
    const HANDLE named = CreateFileW(WindowsHost::Wide(path, CP_ACP).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // Volume serial and file index together identify a file, so a hard link or another spelling of
    // the path matches. Both handles stay open while they are compared.
    const bool same = GetFileInformationByHandle(named, &a) && GetFileInformationByHandle(ToHandle(handle), &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(named);
    return same;
}

void Close(int handle) {
    if (handle != -1) CloseHandle(ToHandle(handle));
}

std::string Words(int error) {
    char text[256];
    // System messages may hold inserts such as %1, and no arguments are given to fill them.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
    // On an English system 5 gives "Access is denied"; a code without a message gives "error " and
    // its number.
    return words.empty() ? "error " + std::to_string(error) : words;
}

}  // namespace ViewerFiles
