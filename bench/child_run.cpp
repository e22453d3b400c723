#include "bench/child_run.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ChildRun {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

[[noreturn]] void BecomeCommand(const std::vector<std::string>& command, const std::string& directory,
                                int inputEnd, int unusedEnd) {
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere < 0 || chdir(directory.c_str()) != 0 || dup2(inputEnd, STDIN_FILENO) < 0 ||
        dup2(nowhere, STDOUT_FILENO) < 0) {
        _exit(127);
    }
    close(nowhere);
    close(inputEnd);
    close(unusedEnd);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

}  // namespace

Outcome Run(const std::vector<std::string>& command, const std::string& directory, std::string_view input) {
    if (input.size() > PIPE_BUF) Fail("input too long for one pipe write");
    int ends[2];
    if (pipe(ends) != 0) Fail("pipe failed");
    if (write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) Fail("pipe write failed");

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) BecomeCommand(command, directory, ends[0], ends[1]);
    close(ends[0]);
    close(ends[1]);

    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) Fail("wait4 failed");
    const auto end = std::chrono::steady_clock::now();

    Outcome outcome;
    outcome.Seconds = std::chrono::duration<double>(end - start).count();
    outcome.PeakKiB = usage.ru_maxrss;
    outcome.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) Fail("no such path: " + path);
    return resolved;
}

}  // namespace ChildRun
