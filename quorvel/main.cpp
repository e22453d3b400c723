// Quorvel: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in one string variable.
#include "ansi/console.h"
#include "converter/converter.h"
#include "quorvel/string_generator.h"

int main() {
    Console::Start();
    int status = 0;
    try {
        status = StringGenerator::Run();
    } catch (const RunError& error) {
        status = ConverterSession::ReportFatalError(error);
    }
    Console::Finish();
    return status;
}
