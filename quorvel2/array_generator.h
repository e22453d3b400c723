// Quorvel2's conversion: a string array declared with as many elements as
// the source has lines, one element assignment a line.
#pragma once

#include "converter/runner.h"

namespace ArrayGenerator {

// Quorvel2 as the converters' runner runs it: its texts and its generator.
extern const ConverterProgram Program;

}  // namespace ArrayGenerator
