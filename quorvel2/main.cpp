// Quorvel2: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in a string array, one element a line.
#include <new>

#include "ansi/console.h"
#include "converter/converter.h"
#include "quorvel2/array_generator.h"

namespace {
constexpr CommandLine::ProgramTexts Program{"quorvel2", "in the string array NAME$(), one element a line"};
}

int main(int argc, char* argv[]) {
    int status = 0;
    // Out of memory anywhere, the start included: a fatal error like the others.
    try {
        const CommandLine::Request request = CommandLine::Read(Program, argc, argv);
        if (request.Answered) return request.Status;
        ConverterSession::Start(Program.Name, request);
        try {
            status = ArrayGenerator::Run();
        } catch (const RunError& error) {
            status = ConverterSession::ReportFatalError(error);
        }
    } catch (const std::bad_alloc&) {
        status = ConverterSession::ReportFatalError(RunError{ErrorNumber::OutOfMemory, PgmCtr::OutOfMemory});
    }
    Console::Finish();
    return status;
}
