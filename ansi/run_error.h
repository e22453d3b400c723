// RunError: the fatal error, "Error N at pgm-ctr: L": an error number
// (core/error_numbers.h) and the step that failed. The console's own steps
// are here; the converters' are with them (converter/error_steps.h).
// Raised by the console and by the file and text operations, handled by
// nothing on the way, reported by the program's top level, which then
// closes every open file and returns the error number as the run's status.
#pragma once

#include <cstdint>

#include "core/error_numbers.h"

struct RunError {
    int16_t Number;    // the error number, also the program's exit status
    int16_t Location;  // the step that failed, shown after "at pgm-ctr:"
};

// The console's steps, 1xx.
namespace PgmCtr {
inline constexpr int16_t MoveCursor = 101;
inline constexpr int16_t SetColor = 102;
}  // namespace PgmCtr

[[noreturn]] void RaiseRunError(int16_t number, int16_t location);

// The fatal error report: colour 7, a new line, then
// "Error N at pgm-ctr: L" on the console.
void ShowFatalErrorReport(const RunError& error);
