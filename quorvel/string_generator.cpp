#include "quorvel/string_generator.h"

#include <string>

#include "ansi/console.h"
#include "converter/banner.h"
#include "converter/converter.h"

namespace StringGenerator {
namespace {

constexpr std::string_view ThirdPrompt = "String variable to create       : ";
constexpr std::string_view TooLargeWarning =
    "ANSI/ASCII file is too large! Try separating it into more than one file.";
constexpr std::string_view FirstStatement = "t$ = \"\"";
constexpr std::string_view LineStatementStart = "t$=t$+\"";
constexpr std::string_view LineStatementEnd = "\"+CHR$(13,10)";
constexpr std::string_view LastStatementEnd = " = t$";

// Quorvel builds one string, so a larger source cannot fit in it; the
// conversion goes on all the same.
void WarnWhenTooLarge() {
    SourceReader::Open(ConverterSession::SourcePath());
    const int64_t size = SourceReader::Length();
    SourceReader::Close();
    if (size > static_cast<int64_t>(MaxStringLength)) {
        Console::PutText(TooLargeWarning);
        Console::NewLine();
    }
}

void BuildLineStatement(std::string& statement, std::string_view line) {
    statement.assign(LineStatementStart);
    ConverterSession::AppendQuotedLine(statement, line);
    statement.append(LineStatementEnd);
    if (statement.size() > MaxStringLength) RaiseRunError(15, StepStatementTooLong);
}

void ConvertLines() {
    std::string statement;
    statement.reserve(MaxStringLength + LineStatementStart.size() + LineStatementEnd.size());
    while (!SourceReader::AtEnd()) {
        BuildLineStatement(statement, SourceReader::ReadLine());
        IncludeWriter::WriteLine(statement);
    }
}

}  // namespace

void Run() {
    ConverterSession::BeginRun();
    ShowBanner(QuorvelBannerLine);
    ConverterSession::AskAnswers(ThirdPrompt);
    ConverterSession::CheckSource();
    ConverterSession::ApplyNameRule();
    WarnWhenTooLarge();
    SourceReader::Open(ConverterSession::SourcePath());
    IncludeWriter::Open(ConverterSession::IncludePath());
    IncludeWriter::WriteLine(FirstStatement);
    ConvertLines();
    IncludeWriter::WriteLine(ConverterSession::TargetName() + std::string(LastStatementEnd));
    ConverterSession::FinishRun();
}

}  // namespace StringGenerator
