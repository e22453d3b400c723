// The figures are taken on two cores, the machine users run the programs
// on, however many the benchmark's machine has; a few again on one of them.
#pragma once

#include <sched.h>

#include <string>

namespace Cores {

// Keeps this process, and so every program it starts, on two cores (0 and
// 1 where it may use them) when it may use more. Returns what the table's
// header says about it.
std::string PinToTwo();

// While it lives, this process, and so every program it starts, may use
// only the first of the cores it was on (posix_spawn cannot set a child's
// cores; the child inherits them); the others are given back as it ends.
class OneCoreHeld {
public:
    OneCoreHeld();
    ~OneCoreHeld();
    OneCoreHeld(const OneCoreHeld&) = delete;
    OneCoreHeld& operator=(const OneCoreHeld&) = delete;

private:
    cpu_set_t Before;
};

}  // namespace Cores
