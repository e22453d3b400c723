// Reads and writes that see interruptions, short writes and non-blocking
// descriptors through, on pipes; reads and writes at a position of a file,
// which leave the file's own position alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/host_io.h"

namespace {

struct Pipe {
    int Read = -1;
    int Write = -1;
};

Pipe OpenPipe() {
    int ends[2];
    if (pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    return Pipe{ends[0], ends[1]};
}

void ClosePipe(Pipe& pipe) {
    if (pipe.Read >= 0) close(pipe.Read);
    if (pipe.Write >= 0) close(pipe.Write);
    pipe = Pipe{};
}

void SetNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

std::string Drain(int fd, size_t size) {
    std::string got;
    char block[4096];
    while (got.size() < size) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n <= 0) break;
        got.append(block, static_cast<size_t>(n));
    }
    return got;
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

// The pipe the signal handler below acts on: it drains the read end, or
// puts a byte into the write end, so that what was blocked can go on.
Pipe Interrupted;
void UnblockThePipe(int) {
    char block[4096];
    if (Interrupted.Write < 0) {
        while (read(Interrupted.Read, block, sizeof block) > 0) {
        }
    } else {
        block[0] = 'x';
        (void)!write(Interrupted.Write, block, 1);
    }
}

// Runs `blocking` on a thread, waits until it sleeps in the kernel (in the
// read or write that blocks), and interrupts it with a signal whose
// handler, installed without SA_RESTART, unblocks the pipe: the call then
// fails with EINTR, which must be seen through.
template <typename Blocking>
void InterruptOnceBlocked(Blocking blocking) {
    struct sigaction handler {}, before {};
    handler.sa_handler = UnblockThePipe;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGUSR1, &handler, &before);
    std::atomic<pid_t> thread{0};
    std::atomic<bool> done{false};
    std::thread runner([&] {
        thread = gettid();
        blocking();
        done = true;
    });
    while (thread == 0) std::this_thread::yield();
    const std::string stat = "/proc/self/task/" + std::to_string(thread.load()) + "/stat";
    while (!done) {
        std::ifstream in(stat);
        const std::string fields(std::istreambuf_iterator<char>(in), {});
        const size_t name = fields.rfind(')');
        if (name != std::string::npos && fields.compare(name, 3, ") S") == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pthread_kill(runner.native_handle(), SIGUSR1);
    runner.join();
    sigaction(SIGUSR1, &before, nullptr);
}

TEST(SafeRead, ARetriedReadGetsWhatCameAfterTheInterruption) {
    Interrupted = OpenPipe();
    char got[8] = {};
    ssize_t result = 0;
    InterruptOnceBlocked([&] { result = HostIo::SafeRead(Interrupted.Read, got, sizeof got); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(got[0], 'x');
    ClosePipe(Interrupted);
}

TEST(FullWrite, AnInterruptedWriteIsBegunAgain) {
    Interrupted = OpenPipe();
    // A full pipe: the write blocks before its first byte.
    SetNonBlocking(Interrupted.Write, true);
    const char filler = 'f';
    while (write(Interrupted.Write, &filler, 1) == 1) {
    }
    SetNonBlocking(Interrupted.Write, false);
    SetNonBlocking(Interrupted.Read, true);
    const int writeEnd = Interrupted.Write;
    Interrupted.Write = -1;  // the handler drains the read end
    const std::string bytes = Pattern(4096);
    int error = -1;
    size_t written = 0;
    InterruptOnceBlocked([&] { error = HostIo::FullWrite(writeEnd, bytes.data(), bytes.size(), written); });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(written, bytes.size());
    // The handler took the filler; the pipe holds what was written after.
    SetNonBlocking(Interrupted.Read, false);
    close(writeEnd);
    const std::string got = Drain(Interrupted.Read, 2 * bytes.size());
    EXPECT_TRUE(got == bytes) << got.size() << " bytes arrived";
    ClosePipe(Interrupted);
}

// Far more than the pipe holds, into a descriptor that is non-blocking:
// the writer must wait for room rather than give up on EAGAIN.
TEST(FullWrite, WaitsForRoomOnANonBlockingDescriptor) {
    Pipe pipe = OpenPipe();
    SetNonBlocking(pipe.Write, true);
    const std::string bytes = Pattern(1 << 20);
    std::string got;
    std::thread reader([&] { got = Drain(pipe.Read, bytes.size()); });
    size_t written = 0;
    EXPECT_EQ(HostIo::FullWrite(pipe.Write, bytes.data(), bytes.size(), written), 0);
    EXPECT_EQ(written, bytes.size());
    close(pipe.Write);  // the reader's end of input, however far the writer got
    pipe.Write = -1;
    reader.join();
    EXPECT_TRUE(got == bytes) << got.size() << " bytes arrived";
    ClosePipe(pipe);
}

// A reader that goes after part of the bytes: the failure, and how many
// bytes got through before it, at least those read.
TEST(FullWrite, TellsTheFailureAndHowFarItGot) {
    const auto before = signal(SIGPIPE, SIG_IGN);
    struct Case {
        size_t ReadBeforeClosing;
        size_t Size;
    };
    for (const Case& c : {Case{0, 10}, Case{1000, 1 << 20}, Case{300000, 1 << 20}}) {
        Pipe pipe = OpenPipe();
        std::thread reader([&] {
            Drain(pipe.Read, c.ReadBeforeClosing);
            close(pipe.Read);
        });
        if (c.ReadBeforeClosing == 0) reader.join();
        const std::string bytes = Pattern(c.Size);
        size_t written = 12345;
        EXPECT_EQ(HostIo::FullWrite(pipe.Write, bytes.data(), bytes.size(), written), EPIPE);
        EXPECT_GE(written, c.ReadBeforeClosing);
        EXPECT_LT(written, c.Size);
        if (reader.joinable()) reader.join();
        pipe.Read = -1;
        ClosePipe(pipe);
    }
    signal(SIGPIPE, before);
}

// A file read in order with a read at a position, a write at a position
// or a new length in between (quorview reads its SAUCE record so while
// it shows the file): the next read in order goes on where the last one
// ended, whatever the call in between moved.
TEST(SafeReadAt, ACallAtAPositionLeavesTheNextReadInOrderWhereItWas) {
    struct Case {
        const char* What;
        std::function<bool(int)> Between;
    };
    const Case cases[] = {
        {"SafeReadAt", [](int fd) {
             char tail[16];
             return HostIo::SafeReadAt(fd, 900, tail, sizeof tail) == static_cast<ssize_t>(sizeof tail);
         }},
        {"FullWriteAt", [](int fd) {
             size_t written = 0;
             return HostIo::FullWriteAt(fd, 700, "new", 3, written) == 0 && written == 3;
         }},
        {"TruncateAt", [](int fd) { return HostIo::TruncateAt(fd, 2000) == 0; }},
    };
    const std::filesystem::path folder = std::filesystem::path(SCRATCH_ROOT) / "SafeReadAt";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "source.ans";
    const std::string bytes = Pattern(1000);
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const int fd = open(file.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        char first[10] = {}, second[10] = {};
        EXPECT_EQ(HostIo::SafeRead(fd, first, sizeof first), static_cast<ssize_t>(sizeof first)) << c.What;
        EXPECT_TRUE(c.Between(fd)) << c.What;
        EXPECT_EQ(HostIo::SafeRead(fd, second, sizeof second), static_cast<ssize_t>(sizeof second)) << c.What;
        close(fd);
        EXPECT_EQ(std::string(first, sizeof first), bytes.substr(0, 10)) << c.What;
        EXPECT_EQ(std::string(second, sizeof second), bytes.substr(10, 10)) << c.What;
    }
}

}  // namespace
