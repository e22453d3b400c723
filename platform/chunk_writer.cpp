// The chunk writer (see files.h): the include file's new lines, a chunk at a
// time, never left ending inside a line.
//
// Where the program may run on two cores or more, chunks are written
// behind the caller by one helper thread: the caller's chunk is copied into
// one of two buffers and handed over under a mutex, and the caller goes on
// converting while the helper writes. The first chunk, every chunk on one
// core, and every chunk when the host refuses a thread are written by the
// caller itself, with every signal held.
//
// The ending signals' handler (CutToWholeLines) may run at any moment on
// the program's own thread, where it can take no mutex: the helper says
// with Writing that it is inside a write, and the handler says with
// Stopping that none may begin; it then waits for the one under way, if
// any, and cuts the file back to its whole lines.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/host_io.h"

namespace HostFiles {
namespace {

constexpr size_t MostReplaced = 512;
// A chunk handed to the helper is copied into one of its buffers; a larger
// one is written by the caller.
constexpr size_t BufferBytes = 256 * 1024;
constexpr size_t BufferLines = BufferBytes / 16;

// --- Where the file stands -------------------------------------------------

// Invariants, with OldEnd = OutputStart + ReplacedSize (where the file
// ended before):
// - the file holds its old bytes up to OutputStart, then the new bytes
//   stored so far up to At; beyond At, what is left of the replaced bytes
//   while OldEnd > At and they are not cut off yet (ReplacedCut);
// - WholeEnd is the end of the last whole new line, OutputStart when none.
// Atomic, because the handler reads them wherever the program is.
struct FileState {
    std::atomic<int> Handle{NoHandle};
    std::atomic<int64_t> OutputStart{0};
    std::atomic<int64_t> At{0};
    std::atomic<int64_t> WholeEnd{0};
    std::atomic<bool> ReplacedCut{true};
    size_t ReplacedSize = 0;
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

// Stores one chunk at At. Whoever calls it holds off the handler.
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

// --- Writing behind ------------------------------------------------------------

struct Buffer {
    size_t Size = 0;
    size_t Lines = 0;
    char Bytes[BufferBytes];
    uint32_t LineEnds[BufferLines];
};
Buffer Buffers[2];

// Invariants, under Mutex:
// - Queued chunks wait in Buffers[First], then Buffers[1 - First]; the
//   first is being written while Queued > 0;
// - Failure is the first chunk the file did not take; none is written
//   after it.
struct HelperState {
    bool Started = false;
    bool Quit = false;
    int First = 0;
    int Queued = 0;
    ChunkOutcome Failure;
    int ChunksSeen = 0;
};
HelperState Helper;
std::mutex Mutex;
std::condition_variable Changed;
std::thread Thread;
std::atomic<bool> Stopping{false};
std::atomic<bool> Writing{false};

// A chunk stored unless the handler has begun: then none may be.
ChunkOutcome StoreUnlessStopping(const Buffer& buffer) {
    Writing = true;
    ChunkOutcome outcome;
    if (!Stopping) outcome = Store({buffer.Bytes, buffer.Size}, {buffer.LineEnds, buffer.Lines});
    Writing = false;
    return outcome;
}

void Serve() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Changed.wait(lock, [] { return Helper.Queued > 0 || Helper.Quit; });
        if (Helper.Queued == 0) return;
        const Buffer& buffer = Buffers[Helper.First];
        const bool failed = Helper.Failure.Error != 0;
        lock.unlock();
        const ChunkOutcome outcome = failed ? ChunkOutcome{} : StoreUnlessStopping(buffer);
        lock.lock();
        if (outcome.Error != 0) Helper.Failure = outcome;
        Helper.First = 1 - Helper.First;
        --Helper.Queued;
        Changed.notify_all();
    }
}

bool HasCoreToSpare() {
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) >= 2;
}

// The helper starts with every signal blocked, so that the handlers run on
// the program's own thread. False when the host refuses a thread.
bool StartHelper() {
    const SignalsHeld held;
    try {
        Thread = std::thread(Serve);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WaitForQueue(std::unique_lock<std::mutex>& lock, int most) {
    Changed.wait(lock, [most] { return Helper.Queued <= most; });
}

bool FitsBuffer(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    return bytes.size() <= BufferBytes && lineEnds.size() <= BufferLines;
}

}  // namespace

void StartLines(int handle, int64_t at, std::string_view replaced) {
    const SignalsHeld held;
    const size_t kept = std::min(replaced.size(), MostReplaced);
    std::copy_n(replaced.data(), kept, Replaced);
    File.ReplacedSize = kept;
    File.ReplacedCut = kept == 0;
    File.OutputStart = File.At = File.WholeEnd = at;
    File.Handle = handle;
    const std::lock_guard lock(Mutex);
    Helper.Failure = {};
    Helper.ChunksSeen = 0;
}

ChunkOutcome WriteLines(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    std::unique_lock lock(Mutex);
    if (Helper.Failure.Error != 0) return Helper.Failure;
    // A run of a few KB writes a chunk or two: no thread for those.
    if (++Helper.ChunksSeen == 2 && !Helper.Started && HasCoreToSpare()) Helper.Started = StartHelper();
    if (!Helper.Started || !FitsBuffer(bytes, lineEnds)) {
        WaitForQueue(lock, 0);
        if (Helper.Failure.Error != 0) return Helper.Failure;
        const SignalsHeld held;
        return Store(bytes, lineEnds);
    }
    WaitForQueue(lock, 1);
    if (Helper.Failure.Error != 0) return Helper.Failure;
    Buffer& buffer = Buffers[(Helper.First + Helper.Queued) % 2];
    lock.unlock();
    // The free buffer is the caller's alone until it is queued.
    std::memcpy(buffer.Bytes, bytes.data(), bytes.size());
    std::copy(lineEnds.begin(), lineEnds.end(), buffer.LineEnds);
    buffer.Size = bytes.size();
    buffer.Lines = lineEnds.size();
    lock.lock();
    ++Helper.Queued;
    Changed.notify_all();
    return {};
}

ChunkOutcome FinishLines() {
    std::unique_lock lock(Mutex);
    WaitForQueue(lock, 0);
    return Helper.Failure;
}

void StopLines() {
    FinishLines();
    {
        const std::lock_guard lock(Mutex);
        Helper.Quit = Helper.Started;
    }
    Changed.notify_all();
    if (Thread.joinable()) Thread.join();
    const SignalsHeld held;
    File.Handle = NoHandle;
    const std::lock_guard lock(Mutex);
    Helper = HelperState{};
}

void CutToWholeLines() {
    Stopping = true;
    // A write under way is let finish: cut short, it could not be cut back.
    while (Writing) {
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
    CutBack();
}

}  // namespace HostFiles
