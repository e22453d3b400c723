// RunError: the fatal error. Raised by the console and by the file and text
// operations, handled by nothing on the way, reported by the program's top
// level, which then closes every open file and ends the program.
#pragma once

#include <cstdint>

struct RunError {
    int16_t Number;    // the error number, also the program's exit status
    int16_t Location;  // the step that failed, shown after "at pgm-ctr:"
};

[[noreturn]] void RaiseRunError(int16_t number, int16_t location);

// The fatal error report: colour 7, a new line, then
// "Error N at pgm-ctr: L" on the console.
void ShowFatalErrorReport(const RunError& error);
