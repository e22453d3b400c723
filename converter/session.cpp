#include "converter/session.h"

#include "ansi/console.h"
#include "converter/converter.h"
#include "platform/files.h"

namespace ConverterSession {
namespace {

constexpr std::string_view SourcePrompt = "Full pathname to ANSI/ASCII file: ";
constexpr std::string_view IncludePrompt = "Full pathname to .INC file      : ";
constexpr std::string_view SourceMissing = "ANSI/ASCII file doesn't exist!";

struct Answers {
    std::string Source;
    std::string Include;
    std::string Target;
};
Answers State;

}  // namespace

const std::string& SourcePath() { return State.Source; }
const std::string& IncludePath() { return State.Include; }
const std::string& TargetName() { return State.Target; }

void BeginRun() {
    State = Answers{};
    Console::ClearWindow();
}

void AskAnswers(std::string_view thirdPrompt) {
    State.Source = Console::InputField(SourcePrompt);
    State.Include = Console::InputField(IncludePrompt);
    State.Target = Console::InputField(thirdPrompt);
}

bool CheckSource() {
    if (HostFiles::OrdinaryFileExists(State.Source)) return true;
    Console::PutText(SourceMissing);
    Console::NewLine();
    return false;
}

void ApplyNameRule() {
    if (State.Target.empty() || State.Target.back() != '$') State.Target.push_back('$');
}

int FinishRun() {
    IncludeWriter::WriteLine("");
    IncludeWriter::WriteLine("");
    // A failure to store the lines must be reported instead of the closing
    // message, never after it.
    IncludeWriter::Complete();
    // The closing message: its one place in the run.
    ShowClosingMessage();
    SourceReader::Close();
    IncludeWriter::Close();
    return 0;
}

int ReportFatalError(const RunError& error) {
    ShowFatalErrorReport(error);
    SourceReader::Close();
    IncludeWriter::Close();
    return error.Number;
}

}  // namespace ConverterSession
