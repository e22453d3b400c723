// Quorvel's conversion: the whole source text rebuilt in one string
// variable, one statement a source line.
#pragma once

#include "converter/runner.h"

namespace StringGenerator {

// Quorvel as the converters' runner runs it: its texts and its generator.
extern const ConverterProgram Program;

}  // namespace StringGenerator
