// A fatal error in words, for the one-line messages on standard error:
// what the number means, told more closely by the step where that helps,
// and which of the run's two files the step was working on.
#pragma once

#include <string_view>

#include "ansi/run_error.h"

namespace ErrorWords {

enum class FileOfStep { Source, Include, Neither };

std::string_view Meaning(const RunError& error);
FileOfStep FileOf(int16_t location);

}  // namespace ErrorWords
