// Quorvel2's conversion: a string array declared with as many elements as
// the source has lines, one element assignment a line.
#pragma once

#include "converter/runner.h"

namespace ArrayGenerator {

// Quorvel2's texts, for the converters' runner.
extern const ConverterTexts Texts;

// Opens the session's source and include file and writes Quorvel2's
// statements; raises RunError on any failure.
void WriteStatements();

}  // namespace ArrayGenerator
