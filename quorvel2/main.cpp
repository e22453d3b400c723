// Quorvel2: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in a string array, one element a line.
#include "ansi/console.h"
#include "converter/converter.h"
#include "quorvel2/array_generator.h"

int main() {
    Console::Start();
    int status = 0;
    try {
        status = ArrayGenerator::Run();
    } catch (const RunError& error) {
        status = ConverterSession::ReportFatalError(error);
    }
    Console::Finish();
    return status;
}
