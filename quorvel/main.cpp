// Quorvel: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in one string variable.
#include "ansi/console.h"
#include "converter/converter.h"
#include "quorvel/string_generator.h"

namespace {
constexpr CommandLine::ProgramTexts Program{"quorvel", "in the string variable NAME$"};
}

int main(int argc, char* argv[]) {
    const CommandLine::Request request = CommandLine::Read(Program, argc, argv);
    if (request.Answered) return request.Status;
    ConverterSession::Start(Program.Name, request);
    int status = 0;
    try {
        status = StringGenerator::Run();
    } catch (const RunError& error) {
        status = ConverterSession::ReportFatalError(error);
    }
    Console::Finish();
    return status;
}
