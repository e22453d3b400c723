// Quorvel: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in one string variable.
#include "ansi/console.h"
#include "ansi/run_error.h"
#include "converter/converter.h"
#include "quorvel/string_generator.h"

int main() {
    Console::Start();
    try {
        StringGenerator::Run();
    } catch (const RunError& error) {
        ReportFatalErrorAndEnd(error);
    }
}
