#include "converter/runner.h"

#include <new>

#include "ansi/console.h"
#include "converter/banner.h"
#include "converter/session.h"

namespace ConverterRunner {

int Run(const ConverterProgram& program) {
    if (ConverterSession::Interactive()) {
        ConverterSession::BeginRun();
        ShowBanner(program.BannerLine);
        ConverterSession::AskAnswers(program.ThirdPrompt);
    }
    if (!ConverterSession::CheckSource()) return ConverterSession::SourceMissingStatus;
    if (!ConverterSession::ApplyNameRule()) return ConverterSession::NameRefusedStatus;
    program.WriteStatements();
    return ConverterSession::FinishRun();
}

int Main(const ConverterProgram& program, int argc, const char* const argv[]) {
    int status = 0;
    // Out of memory anywhere, the start included: a fatal error like the others.
    try {
        const CommandLine::Request request = CommandLine::Read(program.Texts, argc, argv);
        if (request.Answered) return request.Status;
        ConverterSession::Start(program.Texts.Name, request);
        try {
            status = Run(program);
        } catch (const RunError& error) {
            status = ConverterSession::ReportFatalError(error);
        }
    } catch (const std::bad_alloc&) {
        status = ConverterSession::ReportFatalError(RunError{ErrorNumber::OutOfMemory, PgmCtr::OutOfMemory});
    }
    Console::Finish();
    return status;
}

}  // namespace ConverterRunner
