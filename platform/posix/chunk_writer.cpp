// The guarded file and the replacement (see files.h): the include file's
// new lines, never left ending inside a line, and the replacement that
// takes the include file's place whole.
//
// Every write, cut and change of the guard is made on the program's one
// thread with every signal held, so no handler runs while the file or its
// guard is half changed. The ending signals' handler (CutToWholeLines)
// then cuts the file back at once: nothing is ever being written when it
// runs.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/guarded_file.h"
#include "platform/files.h"
#include "platform/host_io.h"
#include "platform/posix/named_file.h"

namespace HostFiles {
namespace {

// Every signal waits while it is held, so that no handler and no default
// action can end the program in the middle of what it covers.
struct SignalsHeld {
    sigset_t Before;
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_SETMASK, &all, &Before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &Before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// A replacement being written (StartReplacement): the name of the file it
// is to replace, in its folder, and its own name there. Names in place,
// for the handler. Changes only while every signal is held.
struct ReplacementState {
    bool Active = false;
    int Handle = NoHandle;
    NamedFile Replaced;
    char Name[NAME_MAX + 1] = {};
};
ReplacementState Replacement;

// Only async-signal-safe calls. The folder stays open till the state is
// dropped.
void RemoveReplacement() {
    if (!Replacement.Active) return;
    unlinkat(Replacement.Replaced.Folder, Replacement.Name, 0);
    Replacement.Active = false;
}

void ForgetReplacement() {
    CloseNamedFile(Replacement.Replaced);
    Replacement = ReplacementState{};
}

// The old name and the run's own ending, the old name cut short (at a
// character's start) where the whole would be longer than a name may be.
std::string NameBeside(std::string_view replaced, const std::string& ending) {
    size_t kept = std::min(replaced.size(), NAME_MAX - ending.size());
    while (kept > 0 && kept < replaced.size() && (static_cast<unsigned char>(replaced[kept]) & 0xC0) == 0x80) --kept;
    return std::string(replaced.substr(0, kept)) + ending;
}

// Created exclusively: never a file another run, or anyone, is using. A
// name left by a killed run of the same process number is passed over.
int CreateBeside(const NamedFile& replaced, std::string& name, int& handle) {
    const std::string stem = ".quorvel-" + std::to_string(getpid());
    for (int attempt = 0;; ++attempt) {
        name = NameBeside(replaced.Name, attempt == 0 ? stem + ".partial"
                                                      : stem + "-" + std::to_string(attempt) + ".partial");
        handle = openat(replaced.Folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (handle >= 0) return 0;
        if (errno != EEXIST && errno != EINTR) return ErrorNumberFor(errno);
        if (attempt == 100) return ErrorNumberFor(EEXIST);
    }
}

}  // namespace

int StartReplacement(std::string_view path, int replacedHandle, int& handle) {
    handle = NoHandle;
    std::string host;
    if (!ToHostPath(path, host)) return ErrorNumberFor(ENAMETOOLONG);
    const SignalsHeld held;
    NamedFile replaced;
    if (!OpenNamedFile(host, replaced)) return ErrorNumberFor(errno);
    std::string name;
    if (const int error = CreateBeside(replaced, name, handle)) {
        CloseNamedFile(replaced);
        return error;
    }
    Replacement = ReplacementState{true, handle, replaced, {}};
    std::memcpy(Replacement.Name, name.c_str(), name.size() + 1);
    // The new file takes the old one's place, so it takes its permissions.
    struct stat old;
    int error = fstat(replacedHandle, &old) != 0 ? errno : fchmod(handle, old.st_mode & 07777) != 0 ? errno : 0;
    if (error == 0 && flock(handle, LOCK_EX | LOCK_NB) != 0) error = errno;
    if (error != 0) {
        RemoveReplacement();
        ForgetReplacement();
        close(handle);
        handle = NoHandle;
        return ErrorNumberFor(error);
    }
    return 0;
}

int PutReplacementInPlace() {
    if (!Replacement.Active) return 0;
    const SignalsHeld held;
    if (fsync(Replacement.Handle) != 0 ||
        renameat(Replacement.Replaced.Folder, Replacement.Name, Replacement.Replaced.Folder,
                 Replacement.Replaced.Name) != 0) {
        return ErrorNumberFor(errno);
    }
    ForgetReplacement();
    return 0;
}

void DropReplacement() {
    const SignalsHeld held;
    RemoveReplacement();
    ForgetReplacement();
}

void GuardFile(int handle, int64_t cutAt, std::string_view putBack) {
    const SignalsHeld held;
    GuardedFile::Set(handle, cutAt, putBack);
}

void UnguardFile() {
    const SignalsHeld held;
    GuardedFile::Clear();
}

int WriteGuarded(int handle, int64_t at, std::string_view bytes, size_t& written) {
    const SignalsHeld held;
    const int error = HostIo::FullWriteAt(handle, static_cast<off_t>(at), bytes.data(), bytes.size(), written);
    return error == 0 ? 0 : ErrorNumberFor(error);
}

int CutGuardedFile() {
    const SignalsHeld held;
    return GuardedFile::Cut();
}

void CutToWholeLines() {
    GuardedFile::Cut();
    RemoveReplacement();
    RemoveMadeFileWhenEmpty();
}

}  // namespace HostFiles
