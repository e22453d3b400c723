// The chunk writer (see files.h): the include file's new lines, a chunk at a
// time, never left ending inside a line; and the replacement that takes the
// include file's place whole. Each chunk is written with every
// signal held; the ending signals' handler (CutToWholeLines) may run
// between two chunks, and cuts the file back to its whole lines there.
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

#include "platform/fault_point.h"
#include "platform/files.h"
#include "platform/host_io.h"

namespace HostFiles {
namespace {

constexpr size_t MostReplaced = 512;

// Invariants, with OldEnd = OutputStart + ReplacedSize (where the file
// ended before):
// - the file holds its old bytes up to OutputStart, then the new bytes
//   stored so far up to At; beyond At, what is left of the replaced bytes
//   while OldEnd > At and they are not cut off yet (ReplacedCut);
// - WholeEnd is the end of the last whole new line, OutputStart when none.
// - Failure is the first chunk the file did not take; none is written
//   after it.
// It changes only while every signal is held, so the handler that reads it
// never sees it half changed.
struct FileState {
    int Handle = NoHandle;
    int64_t OutputStart = 0;
    int64_t At = 0;
    int64_t WholeEnd = 0;
    bool ReplacedCut = true;
    size_t ReplacedSize = 0;
    ChunkOutcome Failure;
};
FileState File;
char Replaced[MostReplaced];

int64_t OldEnd() { return File.OutputStart + static_cast<int64_t>(File.ReplacedSize); }

int TruncateTo(int handle, int64_t length) {
    int result;
    do {
        result = ftruncate(handle, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : ErrorNumberFor(errno);
}

// Only async-signal-safe calls: pwrite and ftruncate.
void CutBack() {
    const int handle = File.Handle;
    if (handle == NoHandle) return;
    const int64_t start = File.OutputStart;
    const int64_t whole = File.WholeEnd;
    if (whole > start) {
        if (File.At > whole || !File.ReplacedCut) TruncateTo(handle, whole);
        File.At = whole;
        return;
    }
    // No whole new line: the bytes they went over are put back (their room
    // is still the file's, so this takes no new space), and the old end.
    const size_t over = static_cast<size_t>(std::min<int64_t>(File.At, OldEnd()) - start);
    size_t back = 0;
    if (over > 0) HostIo::FullWriteAt(handle, static_cast<off_t>(start), Replaced, over, back);
    if (File.At > OldEnd()) TruncateTo(handle, OldEnd());
    File.At = start;
}

// Stores one chunk at At; the caller holds every signal.
ChunkOutcome Store(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    ChunkOutcome outcome;
    const int handle = File.Handle;
    const int64_t at = File.At;
    size_t written = 0;
    if (const int error = HostIo::FullWriteAt(handle, static_cast<off_t>(at), bytes.data(), bytes.size(), written)) {
        outcome.Error = ErrorNumberFor(error);
    }
    const auto wholeWritten = std::upper_bound(lineEnds.begin(), lineEnds.end(), written);
    if (wholeWritten != lineEnds.begin()) File.WholeEnd = at + *(wholeWritten - 1);
    File.At = at + static_cast<int64_t>(written);
    if (outcome.Error == 0 && !File.ReplacedCut && File.At > File.OutputStart && File.WholeEnd == File.At) {
        // Old bytes after the new lines would read as live source after them.
        if (OldEnd() > File.At) outcome.Error = TruncateTo(handle, File.At);
        outcome.Cutting = outcome.Error != 0;
        File.ReplacedCut = outcome.Error == 0;
    }
    if (outcome.Error != 0) CutBack();
    return outcome;
}

// Every signal waits while it is held, so that no handler and no default
// action can end the program in the middle of what it covers.
struct SignalsHeld {
    sigset_t Before;
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &Before);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &Before, nullptr); }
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

void StartLines(int handle, int64_t at, std::string_view replaced) {
    const SignalsHeld held;
    const size_t kept = std::min(replaced.size(), MostReplaced);
    std::copy_n(replaced.data(), kept, Replaced);
    File = FileState{handle, at, at, at, kept == 0, kept, {}};
}

ChunkOutcome WriteLines(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    if (File.Failure.Error != 0) return File.Failure;
    {
        const SignalsHeld held;
        File.Failure = Store(bytes, lineEnds);
    }
    if (Replacement.Active) FaultPoint(FaultMoment::ReplacementWritten, Replacement.Path);
    return File.Failure;
}

void StopLines() {
    const SignalsHeld held;
    File = FileState{};
}

void CutToWholeLines() {
    CutBack();
    RemoveReplacement();
}

}  // namespace HostFiles
