// Quorvel's conversion: the whole source text rebuilt in one string
// variable, one statement a source line.
#pragma once

#include "converter/runner.h"

namespace StringGenerator {

// Quorvel's texts, for the converters' runner.
extern const ConverterTexts Texts;

// Opens the session's source and include file and writes Quorvel's
// statements; raises RunError on any failure.
void WriteStatements();

}  // namespace StringGenerator
