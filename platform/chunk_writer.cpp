// The chunk writer (see files.h): the include file's new lines, a chunk at a
// time, never left ending inside a line. Each chunk is written with every
// signal held; the ending signals' handler (CutToWholeLines) may run
// between two chunks, and cuts the file back to its whole lines there.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

void StartLines(int handle, int64_t at, std::string_view replaced) {
    const SignalsHeld held;
    const size_t kept = std::min(replaced.size(), MostReplaced);
    std::copy_n(replaced.data(), kept, Replaced);
    File = FileState{handle, at, at, at, kept == 0, kept, {}};
}

ChunkOutcome WriteLines(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    if (File.Failure.Error != 0) return File.Failure;
    const SignalsHeld held;
    File.Failure = Store(bytes, lineEnds);
    return File.Failure;
}

void StopLines() {
    const SignalsHeld held;
    File = FileState{};
}

void CutToWholeLines() { CutBack(); }

}  // namespace HostFiles
