// DOS-style files through the Win32 API. Paths reach the system as UTF-16:
// the DOS way from CP437, a command line's from the ANSI code page it came
// in. Both separators, drive letters and UNC names are the system's own.
#include "platform/files.h"

#include <algorithm>
#include <string>

#include "core/cp437.h"
#include "core/dos_names.h"
#include "core/utf8.h"
#include "platform/host_io.h"
#include "core/error_numbers.h"
#include "platform/windows/host.h"

namespace HostFiles {
namespace {

using namespace ErrorNumber;
using WindowsHost::FromHandle;
using WindowsHost::ToHandle;
using WindowsHost::Wide;

// Holds for the whole program: ToHostPath reads it on each call, so a change by TakePathsAs
// affects every path converted afterwards, not ones already converted. CP437 applies until then.
struct PathRules {
    PathForm Form = PathForm::Dos;
};
PathRules Rules;

// Other opens, renames and deletes of the file stay possible while a handle is held. Keeping runs
// apart is left to LockExclusive.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD NotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The lock that keeps two runs out of one include file: one byte far beyond
// any end a file reaches, so that, as an advisory lock, it stops only
// another lock, never a read or a write.
constexpr DWORD LockOffsetLow = 0xFFFFFFFE;
// Together the halves make offset 0x7FFFFFFFFFFFFFFE, one below the largest signed 64-bit value,
// so the one-byte range does not overflow.
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;

std::wstring WidePath(const std::string& host) { return Wide(host); }

// A reserved device name ("CON", "NUL", "COM1"...) in any folder: the
// system turns its full path into one under \\.\.
bool NamesDevice(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    // On success the size leaves out the terminator; 0 means failure, and MAX_PATH or more means
    // `full` was not filled. NUL becomes \\.\NUL, 7 characters, and passes all three tests. A path
    // too long for the buffer counts as no device.
    const DWORD size = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return size > 4 && size < MAX_PATH && std::wstring_view(full, 4) == L"\\\\.\\";
}

// A nonzero result has two sources, told apart by `error`: the system's code when the open itself
// failed, 0 when the open worked but what it reached was refused here. OpenForUpdate depends on
// that difference. `handle` is written only on success.
int OpenChecked(const std::wstring& path, DWORD access, DWORD disposition, int& handle, DWORD& error) {
    const HANDLE opened = CreateFileW(path.c_str(), access, ShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return ErrorNumberFor(static_cast<int>(error));
    }
    error = 0;
    // Pipes and character devices that got past the check by name are caught here, and closed
    // before the refusal so that no handle leaks.
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        CloseHandle(opened);
        return BadFileMode;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(opened, &information) && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(opened);
        return AccessDenied;
    }
    handle = FromHandle(opened);
    return 0;
}

// The colon counts, so in A:FOO.TXT the name is FOO.TXT and the folder part is A:.
bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// Where the last component begins.
size_t LastComponent(const std::string& host) {
    // Gives 7 for C:\DIR\A.TXT, 0 without a separator, and the full size when the path ends in
    // one. Going byte by byte is sound in UTF-8, where no byte of a longer character equals an
    // ASCII separator.
    size_t at = host.size();
    while (at > 0 && !IsSeparator(host[at - 1])) --at;
    return at;
}

bool IsOrdinaryFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return !NamesDevice(path) && GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & NotOrdinary) == 0;
}

// The folder listed whole and matched by the DOS rule: the system's own
// matching differs from it (a* finds A.TXT, short names match too).
bool AnyOrdinaryFileMatches(const std::string& folder, std::string_view pattern) {
    WIN32_FIND_DATAW found;
    const HANDLE listing = FindFirstFileExW(WidePath(folder + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return false;
    const std::u32string patternCharacters = Utf8::Characters(pattern);
    bool any = false;
    do {
        const std::string name = WindowsHost::Utf8(found.cFileName);
        // The test for a leading dot drops the entries . and .. along with dot files; the test for
        // an empty name must come before front().
        any = !name.empty() && name.front() != '.' && (found.dwFileAttributes & NotOrdinary) == 0 &&
              DosNames::Matches(name, patternCharacters);
    } while (!any && FindNextFileW(listing, &found));
    FindClose(listing);
    return any;
}

int IdentityOf(HANDLE handle, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) return ErrorNumberFor(static_cast<int>(GetLastError()));
    // The index's halves join into 64 bits: high 1 and low 2 give 0x100000002. On failure
    // `identity` is left as it was.
    identity = FileIdentity{information.dwVolumeSerialNumber,
                            (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    return 0;
}

}  // namespace

void TakePathsAs(PathForm form) { Rules = PathRules{form}; }

// The host path is UTF-8 here too; it becomes UTF-16 at each call.
bool ToHostPath(std::string_view path, std::string& host) {
    // The system's calls take a path up to its first NUL, so a path with one inside would silently
    // name a different, shorter one.
    if (path.find('\0') != std::string_view::npos) return false;
    host = Rules.Form == PathForm::Host ? WindowsHost::Utf8(Wide(path, CP_ACP)) : Cp437::ToUtf8(path);
    return true;
}

// Takes a GetLastError code, and only after a failure: 0 has no case and would come out as
// DeviceIoError.
int ErrorNumberFor(int error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return PathNotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return FileAlreadyExists;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return DeviceUnavailable;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY: return AccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES: return TooManyFiles;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return DiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME: return BadFileName;
    default: return DeviceIoError;
    }
}

bool OrdinaryFileExists(std::string_view path) {
    std::string host;
    if (path.empty() || !ToHostPath(path, host)) return false;
    if (IsSeparator(host.back())) host += "*.*";
    const size_t last = LastComponent(host);
    const std::string_view name = std::string_view(host).substr(last);
    if (name.empty() || name.front() == '.') return false;
    return name.find_first_of("*?") == std::string_view::npos ? IsOrdinaryFile(WidePath(host))
                                                              : AnyOrdinaryFileMatches(host.substr(0, last), name);
}

// Explains a false from OrdinaryFileExists. By itself it proves nothing, since a plain visible
// file also comes out as Missing.
NoOrdinaryFile WhyNoOrdinaryFile(std::string_view path) {
    std::string host;
    if (path.empty() || !ToHostPath(path, host)) return NoOrdinaryFile::Missing;
    const std::string_view name = std::string_view(host).substr(LastComponent(host));
    const std::wstring wide = WidePath(host);
    if (name.find_first_of("*?") != std::string_view::npos) return NoOrdinaryFile::Missing;
    if (NamesDevice(wide)) return NoOrdinaryFile::Device;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return NoOrdinaryFile::Missing;
    // Tested before hidden, so a hidden folder is reported as a directory.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return NoOrdinaryFile::Directory;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return NoOrdinaryFile::Device;
    // A leading dot sets no attribute on Windows, but OrdinaryFileExists refuses such names, so
    // they count as hidden here too.
    const bool hidden = name.starts_with('.') || (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    return hidden ? NoOrdinaryFile::Hidden : NoOrdinaryFile::Missing;
}

int OpenForReading(std::string_view path, int& handle) {
    // Set first, so that each failing return leaves NoHandle behind.
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    const std::wstring wide = WidePath(host);
    if (NamesDevice(wide)) return BadFileMode;
    DWORD error = 0;
    return OpenChecked(wide, GENERIC_READ, OPEN_EXISTING, handle, error);
}

int OpenForUpdate(std::string_view path, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return BadFileName;
    const std::wstring wide = WidePath(host);
    // A look before the open: a device must not be opened at all.
    if (NamesDevice(wide)) return BadFileMode;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass for a directory if not ruled out
    // first. It is no failure yet: the file may simply not exist, and the open decides.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return AccessDenied;
        if (attributes & FILE_ATTRIBUTE_DEVICE) return BadFileMode;
    }
    DWORD error = 0;
    // CREATE_NEW succeeds only where no file was, which proves that this run made it. Only such a
    // file may be remembered, since Close can remove it while it is empty.
    if (OpenChecked(wide, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, handle, error) == 0) {
        RememberMade(handle, wide);
        return 0;
    }
    // Only a file already there, or one opened and then refused (`error` 0), goes on to the second
    // open.
    if (error != 0 && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        return ErrorNumberFor(static_cast<int>(error));
    }
    // OPEN_ALWAYS rather than OPEN_EXISTING: a file deleted between the two opens is made again
    // instead of reported missing.
    return OpenChecked(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, handle, error);
}

// Symbolic links are rare here, and followed as the open follows them.
int OpenForReplacing(std::string_view path, int& handle) { return OpenForUpdate(path, handle); }

namespace {

// True when `path` names the file behind `identity`.
bool NamesIdentity(std::string_view path, const FileIdentity& identity) {
    std::string host;
    if (!ToHostPath(path, host)) return false;
    // Access 0 asks for no reading or writing, only enough to query the file; the backup flag lets
    // a folder be opened as well.
    const HANDLE named = CreateFileW(WidePath(host).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    FileIdentity byName{};
    const bool same = IdentityOf(named, byName) == 0 && byName == identity;
    CloseHandle(named);
    return same;
}

}  // namespace

// Compares the open file with what the path leads to now, so it turns false once the file was
// renamed away or replaced. A failure on either side also gives false.
bool StillNamedBy(std::string_view path, int handle) {
    FileIdentity open{};
    return IdentityOf(ToHandle(handle), open) == 0 && NamesIdentity(path, open);
}

int LockExclusive(int handle) {
    OVERLAPPED at{};
    at.Offset = LockOffsetLow;
    at.OffsetHigh = LockOffsetHigh;
    // Fails at once instead of waiting for the other holder. A lock held elsewhere ends as
    // PermissionDenied by either route: ERROR_IO_PENDING here, ERROR_LOCK_VIOLATION through
    // ErrorNumberFor.
    if (!LockFileEx(ToHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        return error == ERROR_IO_PENDING ? PermissionDenied : ErrorNumberFor(static_cast<int>(error));
    }
    NoteLockTaken(handle);
    return 0;
}

// A file is known here by its volume and index, whatever name reaches it.
bool ShowsThisRunsLock(int) { return false; }

int Identity(int handle, FileIdentity& identity) { return IdentityOf(ToHandle(handle), identity); }

bool IsStandardOutputOrError(const FileIdentity& identity) {
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE written = GetStdHandle(stream);
        FileIdentity of{};
        // GetStdHandle gives null when the program has no such stream. Consoles and pipes are
        // passed over, since only a disk file has an identity to compare.
        if (written != nullptr && written != INVALID_HANDLE_VALUE && GetFileType(written) == FILE_TYPE_DISK &&
            IdentityOf(written, of) == 0 && of == identity) {
            return true;
        }
    }
    return false;
}

bool IsStandardError(std::string_view path) {
    const HANDLE written = GetStdHandle(STD_ERROR_HANDLE);
    FileIdentity of{};
    if (written == nullptr || written == INVALID_HANDLE_VALUE || GetFileType(written) != FILE_TYPE_DISK ||
        IdentityOf(written, of) != 0) {
        return false;
    }
    return NamesIdentity(path, of);
}

int Length(int handle, int64_t& length) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(ToHandle(handle), &size)) return ErrorNumberFor(static_cast<int>(GetLastError()));
    length = size.QuadPart;
    return 0;
}

// Loops because one read may bring less than asked: a 4096-byte block can fill as 1000 and then
// 3096. With result 0, `got` below the block's size means the end of input; after an error it
// counts what came before.
int ReadBlock(int handle, std::span<char> block, size_t& got) {
    got = 0;
    while (got < block.size()) {
        const ssize_t n = HostIo::SafeRead(handle, block.data() + got, block.size() - got);
        if (n < 0) return ErrorNumberFor(static_cast<int>(GetLastError()));
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

int ReadAt(int handle, int64_t at, std::span<char> bytes, size_t& got) {
    // SafeReadAt does its own looping and puts the handle's position back, so ReadBlock goes on
    // where it was. It preserves the last error too, which the GetLastError below relies on.
    const ssize_t n = HostIo::SafeReadAt(handle, static_cast<off_t>(at), bytes.data(), bytes.size());
    got = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? ErrorNumberFor(static_cast<int>(GetLastError())) : 0;
}

int Close(int handle) {
    // The answer is true only once per handle, so it is asked for once and kept.
    const bool closedEarly = TakeClosedEarly(handle);
    // Comes before CloseHandle, because removing a file left empty needs the handle still open.
    LetGoOfMade(handle, !closedEarly);
    // The system may have given the same value to a new handle by now, and closing it again would
    // close that one.
    if (closedEarly) return 0;
    if (!CloseHandle(ToHandle(handle))) return ErrorNumberFor(static_cast<int>(GetLastError()));
    return 0;
}

}  // namespace HostFiles
