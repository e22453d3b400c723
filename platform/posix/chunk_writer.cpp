// The chunk writer (see files.h): the include file's new lines, a chunk at a
// time, never left ending inside a line; and the replacement that takes the
// include file's place whole.
//
// Each chunk is built in the next of three rooms. The first chunks of the
// new lines are stored on the caller's thread, with every signal held.
// From the StartingChunk-th on, where the program may run on two
// processors or more, a helper thread stores them, in order, while the
// caller builds the next ones: on two processors the kernel's copying into
// the file and the conversion then take their time side by side. A file
// of a few MiB never starts it: the thread and its wake-ups would cost
// more than they give. The rooms are used in turn all the same, so that a
// long run takes no more memory than a run of a few chunks.
//
// The ending signals' handler (CutToWholeLines) runs on the program's
// thread: it waits for a chunk the helper is storing, stops it storing
// more, and cuts the file back to its whole lines.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/chunk_lines.h"
#include "platform/fault_point.h"
#include "platform/files.h"
#include "platform/host_io.h"
#include "platform/posix/helper_thread.h"

namespace HostFiles {
namespace {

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

// The chunks and their rooms. Invariants:
// - Given chunks were given, the first Stored of them stored, in order;
//   chunk j was built in Rooms[j % RoomCount], with its size and line ends
//   beside it when the helper stores it;
// - the caller builds in Rooms[Given % RoomCount], which no chunk waiting
//   or being stored occupies: Given - Stored < RoomCount;
// - without the helper, Stored == Given after each WriteLines;
// - Failure is the first chunk the file did not take, once the helper runs.
constexpr size_t RoomCount = 3;
constexpr int StartingChunk = 16;  // 4 MiB of new lines
struct WriteBehind {
    std::mutex Lock;
    std::condition_variable Changed;
    size_t Sizes[RoomCount] = {};
    std::vector<uint32_t> Ends[RoomCount];
    uint64_t Given = 0;
    uint64_t Stored = 0;
    ChunkOutcome Failure;
    bool Running = false;
    bool Refused = false;
};
// Never destroyed: the helper, detached, waits on it until the process ends.
WriteBehind& Behind = *new WriteBehind;
alignas(4096) char Rooms[RoomCount][ChunkRoomSize];

// Between the helper and the ending signals' handler, which may take no
// lock: Storing while the helper stores a chunk it began after checking
// Stopping; once Stopping is set, it stores none (until StartLines).
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> Storing{false};
std::atomic<bool> Stopping{false};

ChunkOutcome StoreUnlessStopping(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    Storing.store(true);
    ChunkOutcome outcome;
    if (!Stopping.load()) outcome = ChunkLines::Store(bytes, lineEnds);
    Storing.store(false);
    return outcome;
}

void StoreBehind() {
    std::unique_lock lock(Behind.Lock);
    for (;;) {
        Behind.Changed.wait(lock, [] { return Behind.Stored < Behind.Given; });
        const size_t room = Behind.Stored % RoomCount;
        lock.unlock();
        const ChunkOutcome outcome = StoreUnlessStopping({Rooms[room], Behind.Sizes[room]}, Behind.Ends[room]);
        lock.lock();
        if (Behind.Failure.Error == 0) Behind.Failure = outcome;
        ++Behind.Stored;
        Behind.Changed.notify_all();
    }
}

bool TwoProcessorsOrMore() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

// The helper (see helper_thread.h); false when it would not pay or the
// host gives no thread, and the chunks are stored as before.
bool StartHelper() { return TwoProcessorsOrMore() && StartHelperThread(StoreBehind); }

ChunkOutcome StoreHere(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    const SignalsHeld held;
    const ChunkOutcome outcome = ChunkLines::Store(bytes, lineEnds);
    ++Behind.Given;
    ++Behind.Stored;
    return outcome;
}

// Gives the chunk to the helper, then waits until the next room is free.
ChunkOutcome StoreBehindCaller(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    std::unique_lock lock(Behind.Lock);
    if (Behind.Failure.Error != 0) return Behind.Failure;
    const size_t room = Behind.Given % RoomCount;
    if (bytes.data() != Rooms[room]) std::memmove(Rooms[room], bytes.data(), bytes.size());
    Behind.Sizes[room] = bytes.size();
    Behind.Ends[room].assign(lineEnds.begin(), lineEnds.end());
    ++Behind.Given;
    Behind.Changed.notify_all();
    Behind.Changed.wait(lock, [] { return Behind.Given - Behind.Stored < RoomCount; });
    return Behind.Failure;
}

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
    FlushLines();
    const SignalsHeld held;
    ChunkLines::Start(handle, at, replaced);
    const std::lock_guard lock(Behind.Lock);
    Behind.Failure = ChunkOutcome{};
    Stopping.store(false);
}

char* ChunkRoom() { return Rooms[Behind.Given % RoomCount]; }

ChunkOutcome WriteLines(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    if (!Behind.Running && !Behind.Refused && Behind.Given + 1 >= StartingChunk) {
        Behind.Running = StartHelper();
        Behind.Refused = !Behind.Running;
    }
    const ChunkOutcome outcome = Behind.Running ? StoreBehindCaller(bytes, lineEnds) : StoreHere(bytes, lineEnds);
    if (Replacement.Active) FaultPoint(FaultMoment::ReplacementWritten, Replacement.Path);
    return outcome;
}

ChunkOutcome FlushLines() {
    if (!Behind.Running) {
        const SignalsHeld held;
        return ChunkLines::FirstFailure();
    }
    std::unique_lock lock(Behind.Lock);
    Behind.Changed.wait(lock, [] { return Behind.Stored == Behind.Given; });
    return Behind.Failure;
}

void StopLines() {
    FlushLines();
    const SignalsHeld held;
    ChunkLines::Stop();
    const std::lock_guard lock(Behind.Lock);
    Behind.Failure = ChunkOutcome{};
}

void CutToWholeLines() {
    // A chunk being stored is let finish, as one stored by the program's
    // own thread would be; no other follows it.
    Stopping.store(true);
    while (Storing.load()) {
        const timespec moment{0, 10'000};
        nanosleep(&moment, nullptr);
    }
    ChunkLines::CutBack();
    RemoveReplacement();
}

}  // namespace HostFiles
