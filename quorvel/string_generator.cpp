#include "quorvel/string_generator.h"

#include <string>

#include "converter/converter.h"

namespace StringGenerator {
namespace {

using namespace IncludeGrammar;

constexpr std::string_view TooLargeWarning =
    "ANSI/ASCII file is too large! Try separating it into more than one file.";

// Quorvel builds one string, so a larger source cannot fit in it; the
// conversion goes on all the same.
void WarnWhenTooLarge() {
    if (SourceReader::Length() > static_cast<int64_t>(MaxStringLength)) {
        ConverterSession::WarnAboutSource(TooLargeWarning);
    }
}

// Built straight in the include file's buffer: the next line is read and
// quoted into its place between the fixed texts, and nothing of it stays
// when it fails.
void WriteLineStatement() {
    constexpr size_t room = AppendToText.size() + 1 + MaxStringLength + StringClose.size();
    static_assert(room <= IncludeWriter::LineRoom, "the room is given before the line is read");
    char* const start = IncludeWriter::BeginLine(room);
    char* end = Converter::CopyInto(start, AppendToText);
    *end++ = StringOpen;
    end = SourceReader::ReadLineQuotedInto(end);
    end = Converter::CopyInto(end, StringClose);
    const size_t length = static_cast<size_t>(end - start);
    if (length > MaxStringLength) RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::StringStatementTooLong);
    IncludeWriter::EndLine(length);
}

}  // namespace

// The size warning comes between the two opens, so that a refused include
// file is reported after it.
void WriteStatements() {
    ConverterSession::OpenSource();
    WarnWhenTooLarge();
    ConverterSession::OpenInclude();
    IncludeWriter::WriteLine(EmptyText);
    while (!SourceReader::AtEnd()) WriteLineStatement();
    IncludeWriter::WriteLine(ConverterSession::TargetName() + std::string(NameText));
}

const ConverterTexts Texts{
    .Command = {"quorvel", "in the string variable NAME$"},
    .BannerLine = QuorvelBannerLine,
    .ThirdPrompt = "String variable to create       : ",
};

}  // namespace StringGenerator
