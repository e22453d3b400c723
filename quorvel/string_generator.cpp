#include "quorvel/string_generator.h"

#include <string>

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
    if (size > static_cast<int64_t>(MaxStringLength)) ConverterSession::WarnAboutSource(TooLargeWarning);
}

// Built straight in the include file's buffer: the next line is read and
// quoted into its place between the fixed texts, and nothing of it stays
// when it fails.
void WriteLineStatement() {
    constexpr size_t room = LineStatementStart.size() + MaxStringLength + LineStatementEnd.size();
    static_assert(room <= IncludeWriter::LineRoom, "the room is given before the line is read");
    char* const start = IncludeWriter::BeginLine(room);
    char* end = Converter::CopyInto(start, LineStatementStart);
    end = SourceReader::ReadLineQuotedInto(end);
    end = Converter::CopyInto(end, LineStatementEnd);
    const size_t length = static_cast<size_t>(end - start);
    if (length > MaxStringLength) RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::StringStatementTooLong);
    IncludeWriter::EndLine(length);
}

}  // namespace

int Run() {
    if (ConverterSession::Interactive()) {
        ConverterSession::BeginRun();
        ShowBanner(QuorvelBannerLine);
        ConverterSession::AskAnswers(ThirdPrompt);
    }
    if (!ConverterSession::CheckSource()) return ConverterSession::SourceMissingStatus;
    if (!ConverterSession::ApplyNameRule()) return ConverterSession::NameRefusedStatus;
    WarnWhenTooLarge();
    SourceReader::Open(ConverterSession::SourcePath());
    IncludeWriter::Open(ConverterSession::IncludePath());
    IncludeWriter::WriteLine(FirstStatement);
    while (!SourceReader::AtEnd()) WriteLineStatement();
    IncludeWriter::WriteLine(ConverterSession::TargetName() + std::string(LastStatementEnd));
    return ConverterSession::FinishRun();
}

}  // namespace StringGenerator
