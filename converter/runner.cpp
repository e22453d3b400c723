#include "converter/runner.h"

#include <new>

#include "ansi/console.h"
#include "converter/banner.h"
#include "converter/session.h"

namespace ConverterRunner {
namespace {

// Invariants: Started once the command line has asked for a run, whose
// console is then given back however far its start got; Writing from a Begin or Ask that said yes
// until End; Status is the run's status once the run is over short of
// its generator.
struct RunnerState {
    bool Started = false;
    bool Writing = false;
    int Status = 0;
};
RunnerState State;

}  // namespace

bool Begin(const ConverterTexts& texts, int argc, const char* const argv[]) {
    State = RunnerState{};
    const CommandLine::Request request = CommandLine::Read(texts.Command, argc, argv);
    if (request.Answered) {
        State.Status = request.Status;
        return false;
    }
    State.Started = true;
    ConverterSession::Start(texts.Command.Name, request);
    return Ask(texts);
}

bool Ask(const ConverterTexts& texts) {
    if (ConverterSession::Interactive()) {
        ConverterSession::BeginRun();
        ShowBanner(texts.BannerLine);
        ConverterSession::AskAnswers(texts.ThirdPrompt);
    }
    if (!ConverterSession::CheckSource()) {
        State.Status = ConverterSession::SourceMissingStatus;
    } else if (!ConverterSession::ApplyNameRule()) {
        State.Status = ConverterSession::NameRefusedStatus;
    } else {
        State.Writing = true;
    }
    return State.Writing;
}

int End(std::exception_ptr ended) {
    // Out of memory anywhere, the start included: a fatal error like the others.
    try {
        if (ended) std::rethrow_exception(ended);
        if (State.Writing) State.Status = ConverterSession::FinishRun();
    } catch (const RunError& error) {
        State.Status = ConverterSession::ReportFatalError(error);
    } catch (const std::bad_alloc&) {
        State.Status = ConverterSession::ReportFatalError(RunError{ErrorNumber::OutOfMemory, PgmCtr::OutOfMemory});
    }
    State.Writing = false;
    if (State.Started) Console::Finish();
    return State.Status;
}

}  // namespace ConverterRunner
