#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ansi/console.h"
#include "converter/banner.h"
#include "converter/converter.h"
#include "converter/path_rule.h"
#include "platform/files.h"

namespace ConverterSession {
namespace {

constexpr std::string_view SourcePrompt = "Full pathname to ANSI/ASCII file: ";
constexpr std::string_view IncludePrompt = "Full pathname to .INC file      : ";
constexpr std::string_view SourceMissing = "ANSI/ASCII file doesn't exist!";
constexpr std::string_view QuoteReplacement = "\"+chr$(34)+\"";

std::string Source;
std::string Include;
std::string Target;

}  // namespace

const std::string& SourcePath() { return Source; }
const std::string& IncludePath() { return Include; }
const std::string& TargetName() { return Target; }

void BeginRun() { Console::ClearWindow(); }

void AskAnswers(std::string_view thirdPrompt) {
    Source = Console::InputField(SourcePrompt);
    Include = Console::InputField(IncludePrompt);
    Target = Console::InputField(thirdPrompt);
}

void CheckSource() {
    if (HostFiles::OrdinaryFileExists(Source)) return;
    Console::PutText(SourceMissing);
    Console::NewLine();
    EndProgram(1);
}

void ApplyNameRule() {
    if (Target.empty() || Target.back() != '$') Target.push_back('$');
}

char* QuoteLineInto(char* out, std::string_view line) {
    // One pass over the line, a piece between quotes at a time; each piece
    // is measured before it is copied, so that `out` needs no more room
    // than the longest string.
    const char* from = line.data();
    const char* const end = from + line.size();
    size_t room = MaxStringLength;
    for (;;) {
        const char* quote = from == end ? nullptr : static_cast<const char*>(std::memchr(from, '"', end - from));
        const size_t before = static_cast<size_t>((quote ? quote : end) - from);
        const size_t piece = quote ? before + QuoteReplacement.size() : before;
        if (piece > room) RaiseRunError(15, ConverterStep::QuotedLineTooLong);
        room -= piece;
        out = Converter::CopyInto(out, std::string_view(from, before));
        if (!quote) return out;
        out = Converter::CopyInto(out, QuoteReplacement);
        from = quote + 1;
    }
}

std::string QuoteLine(std::string_view line) {
    const size_t quotes = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    const size_t length = line.size() + quotes * (QuoteReplacement.size() - 1);
    if (length > MaxStringLength) RaiseRunError(15, ConverterStep::QuotedLineTooLong);
    std::string quoted(length, '\0');
    QuoteLineInto(quoted.data(), line);
    return quoted;
}

void FinishRun() {
    IncludeWriter::WriteLine("");
    IncludeWriter::WriteLine("");
    // A failure to store the lines must be reported instead of the closing
    // message, never after it.
    IncludeWriter::Complete();
    // The closing message: its one place in the run.
    ShowClosingMessage();
    SourceReader::Close();
    IncludeWriter::Close();
    EndProgram(0);
}

}  // namespace ConverterSession

namespace Converter {

void RefuseUnopenablePath(std::string_view path, int16_t location) {
    if (path.empty() || path.find_first_of("*?") != std::string_view::npos) RaiseRunError(64, location);
}

}  // namespace Converter

void EndProgram(int status) {
    Console::Finish();
    std::exit(status);
}

void ReportFatalErrorAndEnd(const RunError& raised) {
    // A chunk still being written was handed to the file before the
    // failure raised: when the file refused it, that came first.
    RunError error = raised;
    if (const int failure = IncludeWriter::SettleWriting()) {
        error = RunError{static_cast<int16_t>(failure), ConverterStep::WriteInclude};
    }
    ShowFatalErrorReport(error);
    SourceReader::Close();
    IncludeWriter::Close();
    EndProgram(error.Number);
}
