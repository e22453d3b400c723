#include <cstdlib>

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

void AppendQuotedLine(std::string& statement, std::string_view line) {
    // One pass over the line: the length is checked as the quoted text
    // grows, and a failure leaves the statement as it was.
    const size_t start = statement.size();
    for (size_t from = 0;;) {
        const size_t quote = line.find('"', from);
        statement.append(line.substr(from, quote == std::string_view::npos ? quote : quote - from));
        if (statement.size() - start > MaxStringLength) {
            statement.resize(start);
            RaiseRunError(15, ConverterStep::QuotedLineTooLong);
        }
        if (quote == std::string_view::npos) return;
        statement.append(QuoteReplacement);
        from = quote + 1;
    }
}

std::string QuoteLine(std::string_view line) {
    std::string quoted;
    AppendQuotedLine(quoted, line);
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

void ReportFatalErrorAndEnd(const RunError& error) {
    ShowFatalErrorReport(error);
    SourceReader::Close();
    IncludeWriter::Close();
    EndProgram(error.Number);
}
