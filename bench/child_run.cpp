#include "bench/child_run.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace ChildRun {
namespace {

// How a child that could not be traced ends, before its exec.
constexpr int TraceRefused = 126;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// A pipe that already holds the whole input, both ends closed on exec;
// the child gets the read end as its standard input through dup2, which
// clears that flag on the copy.
struct InputPipe {
    int Read = -1;
    int Write = -1;
    explicit InputPipe(const std::string& input) {
        if (input.size() > PIPE_BUF) Fail("input too long for one pipe write");
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe failed");
        Read = ends[0];
        Write = ends[1];
        if (write(Write, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
            Fail("pipe write failed");
        }
    }
    ~InputPipe() {
        close(Read);
        close(Write);
    }
    InputPipe(const InputPipe&) = delete;
    InputPipe& operator=(const InputPipe&) = delete;
};

std::vector<char*> ArgumentVector(const std::vector<std::string>& words) {
    std::vector<char*> arguments;
    for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

class SpawnActions {
public:
    SpawnActions(const Command& command, const InputPipe& input) {
        posix_spawn_file_actions_init(&Actions);
        if (posix_spawn_file_actions_addchdir_np(&Actions, command.Directory.c_str()) != 0 ||
            posix_spawn_file_actions_adddup2(&Actions, input.Read, STDIN_FILENO) != 0 ||
            posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) != 0) {
            Fail("posix_spawn_file_actions failed");
        }
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    const posix_spawn_file_actions_t* Get() const { return &Actions; }

private:
    posix_spawn_file_actions_t Actions;
};

// In the forked child of a traced run: asks to be traced, so that the
// exec stops it before the program's first instruction, then becomes the
// command.
[[noreturn]] void BecomeTracedCommand(const Command& command, const InputPipe& input, char* const* arguments) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(TraceRefused);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere < 0 || chdir(command.Directory.c_str()) != 0 || dup2(input.Read, STDIN_FILENO) < 0 ||
        dup2(nowhere, STDOUT_FILENO) < 0) {
        _exit(127);
    }
    close(nowhere);
    execvp(arguments[0], arguments);
    _exit(127);
}

long VmHwmKiB(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    const std::string key = "VmHWM:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());  // in kB
    }
    return -1;
}

bool IsExitStop(int status) { return WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)); }

// Follows a traced child from its exec to its end. At the exit stop the
// process still has its memory, so its VmHWM is the whole run's; any
// signal stop on the way is handed on to it unchanged.
Traced FollowToEnd(pid_t child) {
    Traced outcome;
    int status = 0;
    if (waitpid(child, &status, 0) != child) Fail("waitpid failed");
    if (!WIFSTOPPED(status)) {  // ended before its exec
        if (ExitStatusOf(status) == TraceRefused) Fail("ptrace refused: peak memory cannot be read here");
        outcome.ExitStatus = ExitStatusOf(status);
        return outcome;
    }
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) != 0) {
        Fail("ptrace options refused");
    }
    int handOn = 0;  // the exec's SIGTRAP is the tracer's, not the program's
    for (;;) {
        if (ptrace(PTRACE_CONT, child, nullptr, handOn) != 0) Fail("ptrace continue failed");
        if (waitpid(child, &status, 0) != child) Fail("waitpid failed");
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        handOn = 0;
        if (IsExitStop(status)) {
            outcome.PeakKiB = VmHwmKiB(child);
        } else if (WIFSTOPPED(status) && (status >> 16) == 0) {
            handOn = WSTOPSIG(status);
        }
    }
    outcome.ExitStatus = ExitStatusOf(status);
    return outcome;
}

}  // namespace

Timed Time(const Command& command) {
    const InputPipe input(command.Input);
    const SpawnActions actions(command, input);
    std::vector<char*> arguments = ArgumentVector(command.Words);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawnp(&child, arguments[0], actions.Get(), nullptr, arguments.data(), environ) != 0) {
        Fail("cannot start " + command.Words[0]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) Fail("waitpid failed");
    const auto end = std::chrono::steady_clock::now();

    Timed outcome;
    outcome.Seconds = std::chrono::duration<double>(end - start).count();
    outcome.ExitStatus = ExitStatusOf(status);
    return outcome;
}

// PTRACE_TRACEME has to be asked for by the child between fork and exec,
// which posix_spawn has no step for; so this run forks. The parent's pages
// that the fork copies do not count: VmHWM is that of the memory the exec
// gives the program, not the process's ru_maxrss, which the kernel carries
// over from the memory the process had before its exec (with posix_spawn
// and vfork as well).
Traced PeakMemory(const Command& command) {
    const InputPipe input(command.Input);
    std::vector<char*> arguments = ArgumentVector(command.Words);
    const pid_t child = fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) BecomeTracedCommand(command, input, arguments.data());
    return FollowToEnd(child);
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) Fail("no such path: " + path);
    return resolved;
}

}  // namespace ChildRun
