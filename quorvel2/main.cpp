// Quorvel2: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in a string array, one element a line.
#include "ansi/console.h"
#include "ansi/run_error.h"
#include "converter/converter.h"
#include "quorvel2/array_generator.h"

int main() {
    Console::Start();
    try {
        ArrayGenerator::Run();
    } catch (const RunError& error) {
        ReportFatalErrorAndEnd(error);
    }
}
