// A fatal error in words, for the one-line messages on standard error:
// what the number means, told more closely by the step where that helps,
// and which of the run's two files the step was working on.
#pragma once

#include <string_view>

#include "converter/error_steps.h"

namespace ErrorWords {

enum class FileOfStep { Source, Include, Neither };

std::string_view Meaning(const RunError& error);
FileOfStep FileOf(int16_t location);

// From now on, memory refused where no fatal error report could catch it
// (the report itself, the display's end) still ends the run as that error:
// the terminal given back, "Error 7 at pgm-ctr: 501" written plainly and
// status 7, instead of the C++ runtime's message and an abort. Anything
// else thrown and not caught still aborts.
void CatchMemoryRefusedToTheEnd();

}  // namespace ErrorWords
