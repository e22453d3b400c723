// The guarded file and the replacement (see files.h) on Windows. An ending
// here comes on a thread of the system's (the console's control handler,
// windows/terminal_session.cpp), not as a signal: each write, cut and
// change of the guard is made holding the writer's lock, and
// CutToWholeLines takes the same lock, so it cuts only between two of
// them, and keeps it, so that nothing is written after the cut while the
// program ends.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/guarded_file.h"
#include "platform/files.h"
#include "platform/host_io.h"
#include "platform/windows/host.h"

namespace HostFiles {
namespace {

using WindowsHost::ToHandle;
using WindowsHost::Wide;

constexpr size_t MostPath = 32768;

// The writer's lock: a critical section, which the thread that holds it may
// take again (an ending that comes while the program ends already).
struct WriterLock {
    CRITICAL_SECTION Section;
    WriterLock() { InitializeCriticalSection(&Section); }
};
WriterLock Lock;

struct LockHeld {
    LockHeld() { EnterCriticalSection(&Lock.Section); }
    ~LockHeld() { LeaveCriticalSection(&Lock.Section); }
    LockHeld(const LockHeld&) = delete;
    LockHeld& operator=(const LockHeld&) = delete;
};

// A replacement being written (StartReplacement), as on POSIX.
struct ReplacementState {
    bool Active = false;
    int Handle = NoHandle;
    int ReplacedHandle = NoHandle;
    wchar_t Path[MostPath] = {};
    wchar_t ReplacedPath[MostPath] = {};
    // The old file's handle, when the rename had to close it first.
    int ClosedEarly = NoHandle;
};
ReplacementState Replacement;

// The include file while it is open, when this run made it (OpenForUpdate):
// the path it was made by, and whether this run took its lock. Handle is
// NoHandle, and Path empty, when there is none.
struct MadeState {
    int Handle = NoHandle;
    bool Locked = false;
    std::wstring Path;
};
MadeState Made;

bool SameFile(const wchar_t* path, int handle, bool& empty) {
    const HANDLE named = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a, b;
    const bool same = GetFileInformationByHandle(named, &a) && GetFileInformationByHandle(ToHandle(handle), &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    empty = same && b.nFileSizeHigh == 0 && b.nFileSizeLow == 0;
    CloseHandle(named);
    return same;
}

// The old file, when this run made it only to lock it, goes with the
// include file made (RemoveMadeFileWhenEmpty).
void RemoveReplacement() {
    if (!Replacement.Active) return;
    DeleteFileW(Replacement.Path);
    Replacement.Active = false;
}

// The include file this run made goes when no other run holds its lock,
// no byte got into it and its name still leads to it. Every open here
// lets a file be deleted: one still open elsewhere goes once it is closed.
void RemoveMadeFileWhenEmpty() {
    if (Made.Handle == NoHandle) return;
    bool empty = false;
    if ((Made.Locked || LockExclusive(Made.Handle) == 0) && SameFile(Made.Path.c_str(), Made.Handle, empty) && empty) {
        DeleteFileW(Made.Path.c_str());
    }
}

int CreateBeside(const std::wstring& replaced, std::wstring& path, int& handle) {
    const std::wstring stem = replaced + L".quorvel-" + std::to_wstring(GetCurrentProcessId());
    for (int attempt = 0;; ++attempt) {
        path = attempt == 0 ? stem + L".partial" : stem + L"-" + std::to_wstring(attempt) + L".partial";
        const HANDLE created = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            handle = WindowsHost::FromHandle(created);
            return 0;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) {
            return ErrorNumberFor(static_cast<int>(error));
        }
    }
}

// The replacement takes the old file's name while the old one is still open
// (and locked) here: with POSIX semantics, as on a POSIX host, where the
// system has them (Windows 10 and later). Where it has not (wine), a file
// that is open cannot be renamed over: the old one is closed first, its
// lock with it, and a run that takes the lock in that moment makes the
// rename fail (error 75), the old file whole and the replacement dropped.
bool RenameOver(int handle, const wchar_t* replaced) {
    const size_t length = wcslen(replaced);
    std::string room(sizeof(FILE_RENAME_INFO) + length * sizeof(wchar_t), '\0');
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(room.data());
    rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(length * sizeof(wchar_t));
    std::memcpy(rename->FileName, replaced, length * sizeof(wchar_t));
    if (SetFileInformationByHandle(ToHandle(handle), FileRenameInfoEx, rename, static_cast<DWORD>(room.size()))) return true;
    if (MoveFileExW(Replacement.Path, replaced, MOVEFILE_REPLACE_EXISTING)) return true;
    if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) return false;
    CloseHandle(ToHandle(Replacement.ReplacedHandle));
    Replacement.ClosedEarly = Replacement.ReplacedHandle;
    return MoveFileExW(Replacement.Path, replaced, MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace

int StartReplacement(std::string_view path, int replacedHandle, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return ErrorNumberFor(ERROR_FILENAME_EXCED_RANGE);
    const std::wstring replaced = Wide(host);
    if (replaced.size() + 64 > MostPath) return ErrorNumberFor(ERROR_FILENAME_EXCED_RANGE);
    const LockHeld held;
    std::wstring created;
    if (const int error = CreateBeside(replaced, created, handle)) return error;
    Replacement = ReplacementState{};
    Replacement.Active = true;
    Replacement.Handle = handle;
    Replacement.ReplacedHandle = replacedHandle;
    std::memcpy(Replacement.Path, created.c_str(), (created.size() + 1) * sizeof(wchar_t));
    std::memcpy(Replacement.ReplacedPath, replaced.c_str(), (replaced.size() + 1) * sizeof(wchar_t));
    if (const int error = LockExclusive(handle)) {
        RemoveReplacement();
        CloseHandle(ToHandle(handle));
        handle = NoHandle;
        return error;
    }
    return 0;
}

int PutReplacementInPlace() {
    if (!Replacement.Active) return 0;
    const LockHeld held;
    if (!FlushFileBuffers(ToHandle(Replacement.Handle)) || !RenameOver(Replacement.Handle, Replacement.ReplacedPath)) {
        return ErrorNumberFor(static_cast<int>(GetLastError()));
    }
    Replacement.Active = false;
    return 0;
}

void RememberMade(int handle, const std::wstring& path) {
    const LockHeld held;
    Made = MadeState{handle, false, path};
}

void NoteLockTaken(int handle) {
    const LockHeld held;
    if (handle != NoHandle && handle == Made.Handle) Made.Locked = true;
}

void LetGoOfMade(int handle, bool stillOpen) {
    const LockHeld held;
    if (handle == NoHandle || handle != Made.Handle) return;
    if (stillOpen) RemoveMadeFileWhenEmpty();
    Made = MadeState{};
}

bool TakeClosedEarly(int handle) {
    if (handle == NoHandle || handle != Replacement.ClosedEarly) return false;
    Replacement.ClosedEarly = NoHandle;
    return true;
}

void DropReplacement() {
    const LockHeld held;
    RemoveReplacement();
}

void GuardFile(int handle, int64_t cutAt, std::string_view putBack) {
    const LockHeld held;
    GuardedFile::Set(handle, cutAt, putBack);
}

void UnguardFile() {
    const LockHeld held;
    GuardedFile::Clear();
}

int WriteGuarded(int handle, int64_t at, std::string_view bytes, size_t& written) {
    const LockHeld held;
    const int error = HostIo::FullWriteAt(handle, static_cast<off_t>(at), bytes.data(), bytes.size(), written);
    return error == 0 ? 0 : ErrorNumberFor(error);
}

int CutGuardedFile() {
    const LockHeld held;
    return GuardedFile::Cut();
}

// The program is ending: the lock stays taken, by this thread, to its end.
void CutToWholeLines() {
    EnterCriticalSection(&Lock.Section);
    GuardedFile::Cut();
    RemoveReplacement();
    RemoveMadeFileWhenEmpty();
    GuardedFile::Clear();
}

}  // namespace HostFiles
