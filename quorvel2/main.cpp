// Quorvel2: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in a string array, one element a line.
#include "ansi/console.h"
#include "converter/converter.h"
#include "quorvel2/array_generator.h"

namespace {
constexpr CommandLine::ProgramTexts Program{"quorvel2", "in the string array NAME$(), one element a line"};
}

int main(int argc, char* argv[]) {
    const CommandLine::Request request = CommandLine::Read(Program, argc, argv);
    if (request.Answered) return request.Status;
    ConverterSession::Start(Program.Name, request);
    int status = 0;
    try {
        status = ArrayGenerator::Run();
    } catch (const RunError& error) {
        status = ConverterSession::ReportFatalError(error);
    }
    Console::Finish();
    return status;
}
