// RunError: the fatal error (its table of numbers and steps is in
// platform/run_errors.h). Raised by the console and by the file and text
// operations, handled by nothing on the way, reported by the program's top
// level, which then closes every open file and returns the error number
// as the run's status.
#pragma once

#include <cstdint>

#include "platform/run_errors.h"

[[noreturn]] void RaiseRunError(int16_t number, int16_t location);

// The fatal error report: colour 7, a new line, then
// "Error N at pgm-ctr: L" on the console.
void ShowFatalErrorReport(const RunError& error);
