#include "tests/faults/fault_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_flock(int fd, int operation);
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t at);
int __real_sigprocmask(int how, const sigset_t* set, sigset_t* old);
int __real_sigaction(int number, const struct sigaction* action, struct sigaction* before);
}

namespace FaultHost {
namespace {

// Invariants: Plan is what the first argument said; ReadingOpens counts the
// opens for reading so far; Allocations counts the program's allocations
// since its main began (InMain); each wait is done once at most (Locked,
// Written), and WrittenPending is set from the first write into the
// replacement until the signals held for it are let go; the signal of a
// "handler" plan is raised once at most (Raised).
struct FaultState {
    std::string When;
    std::string Action;
    std::string Argument;
    int ReadingOpens = 0;
    bool Locked = false;
    bool WrittenPending = false;
    bool Written = false;
    bool Raised = false;
    bool InMain = false;
    int Allocations = 0;
};
FaultState State;

void TakePlan(const std::string& plan) {
    const size_t first = plan.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : plan.find(':', first + 1);
    State.When = plan.substr(0, first);
    if (first != std::string::npos) State.Action = plan.substr(first + 1, second - first - 1);
    if (second != std::string::npos) State.Argument = plan.substr(second + 1);
}

void Replace(const char* path) {
    if (State.Action == "copy") {
        std::filesystem::copy_file(State.Argument, path, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    unlink(path);
    if (State.Action == "fifo") mkfifo(path, 0600);
    if (State.Action == "link") symlink(State.Argument.c_str(), path);
}

// Until a writer opens the FIFO.
void WaitForRelease() {
    const int fd = __real_open(State.Argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) close(fd);
}

bool IsReplacement(int fd) {
    char link[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = readlink(proc.c_str(), link, sizeof link);
    return size > 0 && std::string_view(link, static_cast<size_t>(size)).ends_with(".partial");
}

}  // namespace

}  // namespace FaultHost

using FaultHost::State;

// The program's own main, after the plan is taken from its first argument.
extern "C" int __real_main(int argc, char* argv[]);
extern "C" int __wrap_main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: PROGRAM_faults WHEN:ACTION[:ARGUMENT] [ARGUMENT]...\n", stderr);
        return 2;
    }
    FaultHost::TakePlan(argv[1]);
    State.InMain = true;
    argv[1] = argv[0];
    return __real_main(argc - 1, argv + 1);
}

extern "C" int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list more;
        va_start(more, flags);
        mode = static_cast<mode_t>(va_arg(more, int));
        va_end(more);
    }
    // A folder opened to reach a file by its name is no file read.
    if ((flags & O_ACCMODE) == O_RDONLY && (flags & (O_PATH | O_DIRECTORY)) == 0) {
        ++State.ReadingOpens;
        if ((State.When == "found" && State.ReadingOpens == 1) || (State.When == "reopen" && State.ReadingOpens == 2)) {
            FaultHost::Replace(path);
        }
    }
    return __real_open(path, flags, mode);
}

extern "C" int __wrap_flock(int fd, int operation) {
    const int result = __real_flock(fd, operation);
    if (result == 0 && (operation & LOCK_EX) && !State.Locked) {
        State.Locked = true;
        if (State.When == "locked" && State.Action == "wait") FaultHost::WaitForRelease();
    }
    return result;
}

extern "C" ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t at) {
    const ssize_t result = __real_pwrite(fd, data, size, at);
    if (result > 0 && State.When == "written" && !State.Written && FaultHost::IsReplacement(fd)) {
        State.Written = State.WrittenPending = true;
    }
    return result;
}

// The chunk is stored with every signal held; the wait comes once they are
// let go, so that a signal meanwhile ends the run as it would there.
extern "C" int __wrap_sigprocmask(int how, const sigset_t* set, sigset_t* old) {
    const int result = __real_sigprocmask(how, set, old);
    if (State.WrittenPending && how == SIG_SETMASK && set != nullptr && !sigismember(set, SIGTERM)) {
        State.WrittenPending = false;
        FaultHost::WaitForRelease();
    }
    return result;
}

// Right after the call that sets a handler of the plan's signal returns.
extern "C" int __wrap_sigaction(int number, const struct sigaction* action, struct sigaction* before) {
    const int result = __real_sigaction(number, action, before);
    const bool handler = action != nullptr && action->sa_handler != SIG_DFL && action->sa_handler != SIG_IGN;
    if (result == 0 && handler && State.When == "handler" && State.Action == "raise" && !State.Raised &&
        number == std::atoi(State.Argument.c_str())) {
        State.Raised = true;
        raise(number);
    }
    return result;
}

// The program's own allocations, in place of the standard library's (the
// nothrow and array forms come here too): refused from the plan's on, as
// memory that has run out stays out. The start before main and the plan's
// reading go by. What they give is given back by the delete that matches.
void* operator new(std::size_t size) {
    if (State.InMain && State.When == "allocation" && State.Action == "refuse" &&
        ++State.Allocations >= std::atoi(State.Argument.c_str())) {
        throw std::bad_alloc();
    }
    if (void* const memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
