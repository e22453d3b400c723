// Quorvel2's conversion: a string array declared with as many elements as
// the source has lines, one element assignment a line.
#pragma once

#include <cstdint>

namespace ArrayGenerator {

// The steps of Quorvel2's own that can fail, as "at pgm-ctr:" shows them.
inline constexpr int16_t StepTooManyLines = 401;
inline constexpr int16_t StepElementTooLong = 402;

// The whole run, from the cleared screen to the end of the program.
[[noreturn]] void Run();

// Called once between the count pass and the second reading of the source,
// with neither file written yet. The program's own does nothing; it is the
// place where a test may change the source between the passes.
void BetweenPasses();

}  // namespace ArrayGenerator
