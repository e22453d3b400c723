// One run of another program, timed from start to end, with its peak
// resident memory as the kernel counted it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ChildRun {

struct Outcome {
    double Seconds = 0;
    long PeakKiB = 0;
    int ExitStatus = -1;  // -1 when it did not exit normally
};

// Runs `command` (its first word found on PATH) in `directory`, with `input`
// on its standard input through a pipe and standard output thrown away.
// `input` must fit a pipe's buffer, so that writing it cannot block.
Outcome Run(const std::vector<std::string>& command, const std::string& directory,
            std::string_view input);

// The absolute form of a path that exists.
std::string AbsolutePath(const std::string& path);

}  // namespace ChildRun
