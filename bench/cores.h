// The figures are taken on two cores, the machine users run the programs
// on, however many the benchmark's machine has.
#pragma once

#include <string>

namespace Cores {

// Keeps this process, and so every program it starts, on two cores (0 and
// 1 where it may use them) when it may use more. Returns what the table's
// header says about it.
std::string PinToTwo();

}  // namespace Cores
