/*
 * Throws a fatal error as an exception carrying its two numbers, and writes a caught one to the
 * console.
 */
#include "ansi/run_error.h"

#include <string>

#include "ansi/console.h"

void RaiseRunError(int16_t number, int16_t location) { throw RunError{number, location}; }

void ShowFatalErrorReport(const RunError& error) {
    Console::SetColor(7, 0);
    Console::NewLine();
    Console::PutText("Error " + std::to_string(error.Number) + " at pgm-ctr: " + std::to_string(error.Location));
}
