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

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/guarded_file.h"
#include "platform/files.h"
#include "platform/host_io.h"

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

// A replacement being written (StartReplacement): where it is, and the
// file it is to replace. The paths are kept in place, for the handler.
// Changes only while every signal is held.
struct ReplacementState {
    bool Active = false;
    int Handle = NoHandle;
    int ReplacedHandle = NoHandle;
    bool ReplacedCreated = false;
    char Path[PATH_MAX] = {};
    char ReplacedPath[PATH_MAX] = {};
};
ReplacementState Replacement;

// Only async-signal-safe calls: stat, fstat and unlink. The old file goes
// only when this run made it, it is still empty, and its name still
// leads to it.
void RemoveReplacement() {
    if (!Replacement.Active) return;
    unlink(Replacement.Path);
    struct stat named, open;
    if (Replacement.ReplacedCreated && stat(Replacement.ReplacedPath, &named) == 0 &&
        fstat(Replacement.ReplacedHandle, &open) == 0 && named.st_ino == open.st_ino &&
        named.st_dev == open.st_dev && open.st_size == 0) {
        unlink(Replacement.ReplacedPath);
    }
    Replacement.Active = false;
}

// Created exclusively: never a file another run, or anyone, is using. A
// name left by a killed run of the same process number is passed over.
int CreateBeside(const std::string& replaced, std::string& path, int& handle) {
    const std::string stem = replaced + ".quorvel-" + std::to_string(getpid());
    for (int attempt = 0;; ++attempt) {
        path = attempt == 0 ? stem + ".partial" : stem + "-" + std::to_string(attempt) + ".partial";
        handle = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (handle >= 0) return 0;
        if (errno != EEXIST && errno != EINTR) return ErrorNumberFor(errno);
        if (attempt == 100) return ErrorNumberFor(EEXIST);
    }
}

}  // namespace

int StartReplacement(std::string_view path, int replacedHandle, bool replacedCreated, int& handle) {
    handle = NoHandle;
    std::string replaced;
    if (!ToHostPath(path, replaced) || replaced.size() + 64 > PATH_MAX) return ErrorNumberFor(ENAMETOOLONG);
    const SignalsHeld held;
    std::string created;
    if (const int error = CreateBeside(replaced, created, handle)) return error;
    Replacement = ReplacementState{true, handle, replacedHandle, replacedCreated, {}, {}};
    std::memcpy(Replacement.Path, created.c_str(), created.size() + 1);
    std::memcpy(Replacement.ReplacedPath, replaced.c_str(), replaced.size() + 1);
    // The new file takes the old one's place, so it takes its permissions.
    struct stat old;
    int error = fstat(replacedHandle, &old) != 0 ? errno : fchmod(handle, old.st_mode & 07777) != 0 ? errno : 0;
    if (error == 0 && flock(handle, LOCK_EX | LOCK_NB) != 0) error = errno;
    if (error != 0) {
        RemoveReplacement();
        close(handle);
        handle = NoHandle;
        return ErrorNumberFor(error);
    }
    return 0;
}

int PutReplacementInPlace() {
    if (!Replacement.Active) return 0;
    const SignalsHeld held;
    if (fsync(Replacement.Handle) != 0 || rename(Replacement.Path, Replacement.ReplacedPath) != 0) {
        return ErrorNumberFor(errno);
    }
    Replacement = ReplacementState{};
    return 0;
}

void DropReplacement() {
    const SignalsHeld held;
    RemoveReplacement();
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
}

}  // namespace HostFiles
