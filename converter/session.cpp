#include "converter/session.h"

#include "ansi/console.h"
#include "converter/converter.h"
#include "converter/error_words.h"
#include "core/cp437.h"
#include "platform/files.h"
#include "platform/standard_streams.h"
#include "platform/terminal_session.h"

namespace ConverterSession {
namespace {

constexpr std::string_view SourcePrompt = "Full pathname to ANSI/ASCII file: ";
constexpr std::string_view IncludePrompt = "Full pathname to .INC file      : ";
constexpr std::string_view SourceMissing = "ANSI/ASCII file doesn't exist!";
constexpr std::string_view NameRefused = "Name refused! It holds an end-of-file mark, a CR or an LF.";
constexpr std::string_view NameBreaksTheFile =
    "NAME holds an end-of-file mark (26), a CR or an LF, which would break the include file";
constexpr std::string_view NameTooLong = "NAME is longer than 255 characters, which no answer to the question can be";
constexpr std::string_view NameRule =
    "warning: not a BASIC variable name (a letter, then letters, digits and periods, and an optional $ at its end); "
    "written as ";
constexpr std::string_view LineFeedsOnly =
    "warning: lines end in LF alone, which does not end a line here; try --lf";

// Invariants:
// - Source, Include and Target are the answers in use (typed ones replace
//   the command line's); Target ends in "$" once the name rule has held;
// - LineFeedEnds and Replace are the command line's rules for the files;
// - the SourceReader and the IncludeWriter are open only between their
//   Open and the run's end (FinishRun or ReportFatalError), which closes
//   both; while both are open, they are two different files.
struct SessionState {
    bool Interactive = true;
    std::string ProgramName;
    std::string Source;
    std::string Include;
    std::string Target;
    bool LineFeedEnds = false;
    bool Replace = false;
};
SessionState State;

// A text of the run as standard error takes it: typed answers are CP437,
// arguments are the host's bytes already.
std::string ForStandardError(std::string_view text) {
    return State.Interactive ? Cp437::ToUtf8(text) : std::string(text);
}

// "program: file: what" on standard error; an empty file is left out.
// Nothing when standard error is the include file: the words would become
// lines of it.
void SayOnStandardError(std::string_view file, std::string_view what) {
    if (!State.Include.empty() && HostFiles::IsStandardError(State.Include)) return;
    std::string line = State.ProgramName + ": ";
    if (!file.empty()) line += ForStandardError(file) + ": ";
    StandardStreams::ToError(line.append(what).append("\n"));
}

// On the screen in the interactive mode, on standard error otherwise.
void Say(std::string_view file, std::string_view screenText, std::string_view errorText) {
    if (State.Interactive) {
        Console::PutText(screenText);
        Console::NewLine();
    } else {
        SayOnStandardError(file, errorText);
    }
}

// What goes to standard error besides the screen: never over the screen
// itself, when standard error is the terminal it is drawn on.
bool StandardErrorTakesExtras() { return !State.Interactive || !StandardStreams::ErrorIsTheScreen(); }

// A source saved with Unix line ends reads as one long line: said, with
// the way out, whatever ended the run.
void WarnWhenLineFeedsOnly() {
    if (SourceReader::SawLineFeedsOnly() && StandardErrorTakesExtras()) SayOnStandardError(State.Source, LineFeedsOnly);
}

// Both files open, and one file under two names, or through two views:
// reading the include file would feed the run's own output back in.
bool OneFileTwice() {
    return SourceReader::IsOpen() && IncludeWriter::IsOpen() &&
           (SourceReader::Identity() == IncludeWriter::Identity() || SourceReader::ShowsIncludeLock());
}

std::string ErrorLine(const RunError& error) {
    return "error " + std::to_string(error.Number) + " at pgm-ctr: " + std::to_string(error.Location) + ": " +
           std::string(ErrorWords::Meaning(error));
}

std::string_view FileOfError(const RunError& error) {
    switch (ErrorWords::FileOf(error.Location)) {
    case ErrorWords::FileOfStep::Source: return State.Source;
    case ErrorWords::FileOfStep::Include: return State.Include;
    default: return {};
    }
}

}  // namespace

void Start(std::string_view programName, const CommandLine::Request& request) {
    ErrorWords::CatchMemoryRefusedToTheEnd();
    State = SessionState{request.Interactive, std::string(programName), request.Source, request.Include,
                         request.Name, request.LineFeedEnds, request.Replace};
    if (request.Interactive) {
        HostFiles::TakePathsAs(HostFiles::PathForm::Dos);
        Console::Start();
        return;
    }
    HostFiles::TakePathsAs(HostFiles::PathForm::Host);
    // Nothing drawn, nothing read from the keyboard; the ending signals
    // still leave the include file at a whole line.
    Console::StartInMemory(80, 25);
    TerminalSession::HandleEndings();
}

bool Interactive() { return State.Interactive; }

const std::string& TargetName() { return State.Target; }

void BeginRun() {
    State.Source.clear();
    State.Include.clear();
    State.Target.clear();
    Console::ClearWindow();
}

void AskAnswers(std::string_view thirdPrompt) {
    State.Source = Console::InputField(SourcePrompt);
    State.Include = Console::InputField(IncludePrompt);
    State.Target = Console::InputField(thirdPrompt);
}

// The argument mode's words for a source that is no ordinary file: what it
// is instead, where the screen says only that it does not exist.
std::string_view WhySourceMissing() {
    switch (HostFiles::WhyNoOrdinaryFile(State.Source)) {
    case HostFiles::NoOrdinaryFile::Directory: return "is a directory, not an ordinary file";
    case HostFiles::NoOrdinaryFile::Device: return "is a device, FIFO or socket, not an ordinary file";
    case HostFiles::NoOrdinaryFile::Hidden: return "is a hidden file (its name begins with '.'), not an ordinary file";
    case HostFiles::NoOrdinaryFile::Missing: break;
    }
    return SourceMissing;
}

bool CheckSource() {
    if (HostFiles::OrdinaryFileExists(State.Source)) return true;
    Say(State.Source, SourceMissing, State.Interactive ? SourceMissing : WhySourceMissing());
    return false;
}

// The name as given, "$" added; refused only when the include file would
// not stand it. The name itself is not shown with the refusal: it may be
// many lines long.
bool ApplyNameRule() {
    if (IncludeGrammar::BreaksTheFile(State.Target)) {
        Say({}, NameRefused, NameBreaksTheFile);
        return false;
    }
    // Only an argument can be longer (a typed answer holds 255 at most).
    if (State.Target.size() > IncludeGrammar::LongestName) {
        SayOnStandardError({}, NameTooLong);
        return false;
    }
    const bool ruleBroken = !IncludeGrammar::IsVariableName(State.Target);
    State.Target = IncludeGrammar::VariableName(State.Target);
    if (ruleBroken && StandardErrorTakesExtras()) {
        SayOnStandardError({}, std::string(NameRule) + "'" + ForStandardError(State.Target) + "'");
    }
    return true;
}

void OpenSource() {
    SourceReader::Open(State.Source, State.LineFeedEnds);
    if (OneFileTwice()) RaiseRunError(ErrorNumber::PermissionDenied, PgmCtr::SourceIsInclude);
}

void OpenInclude() {
    IncludeWriter::Open(State.Include, State.Replace);
    if (OneFileTwice()) RaiseRunError(ErrorNumber::PermissionDenied, PgmCtr::IncludeIsSource);
    // Written into the file the screen or the messages go to, the two
    // would be mixed.
    if (HostFiles::IsStandardOutputOrError(IncludeWriter::Identity())) {
        RaiseRunError(ErrorNumber::PermissionDenied, PgmCtr::IncludeIsStandardStream);
    }
}

void WarnAboutSource(std::string_view warning) { Say(State.Source, warning, "warning: " + std::string(warning)); }

int FinishRun() {
    IncludeWriter::WriteLine("");
    IncludeWriter::WriteLine("");
    // A failure to store the lines must be reported instead of the closing
    // message, never after it.
    IncludeWriter::Complete();
    WarnWhenLineFeedsOnly();
    // The closing message: its one place in the run.
    ShowClosingMessage();
    SourceReader::Close();
    IncludeWriter::Close();
    return 0;
}

int ReportFatalError(RunError error) {
    WarnWhenLineFeedsOnly();
    if (State.Interactive) ShowFatalErrorReport(error);
    if (StandardErrorTakesExtras()) SayOnStandardError(FileOfError(error), ErrorLine(error));
    SourceReader::Close();
    IncludeWriter::Close();
    return error.Number;
}

}  // namespace ConverterSession
