// One run of another program as a whole process: timed from start to end,
// or traced for its own peak resident memory. The two are separate runs,
// so that tracing never slows a timed one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ChildRun {

// `Words` run with their first word found on PATH, in `Directory`, with
// `Input` on standard input through a pipe and standard output thrown
// away. `Input` must fit a pipe's buffer, so that writing it cannot block.
struct Command {
    std::vector<std::string> Words;
    std::string Directory;
    std::string Input;
};

struct Timed {
    double Seconds = 0;
    int ExitStatus = -1;  // -1 when it did not exit normally
};

struct Traced {
    long PeakKiB = -1;    // VmHWM as the program ended; -1 if it was not read
    int ExitStatus = -1;  // -1 when it did not exit normally
};

// Started with posix_spawn, waited for, not traced.
Timed Time(const Command& command);

// The program's own high-water mark of resident memory: VmHWM of its
// process as it ends, read while the kernel holds it at its exit.
Traced PeakMemory(const Command& command);

// The absolute form of a path that exists.
std::string AbsolutePath(const std::string& path);

}  // namespace ChildRun
