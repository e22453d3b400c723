// Quorvel's conversion: the whole source text rebuilt in one string
// variable, one statement a source line.
#pragma once

#include <cstdint>

namespace StringGenerator {

// The steps of Quorvel's own that can fail, as "at pgm-ctr:" shows them.
inline constexpr int16_t StepStatementTooLong = 301;

// The whole run, from the cleared screen to the end of the program.
[[noreturn]] void Run();

}  // namespace StringGenerator
