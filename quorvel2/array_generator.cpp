#include "quorvel2/array_generator.h"

#include <charconv>
#include <string>

#include "converter/converter.h"

namespace ArrayGenerator {
namespace {

using namespace IncludeGrammar;

void AppendNumber(std::string& text, int16_t number) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

// The same reader and the same line rules as the second pass, so both see
// the same lines; the count is 16-bit and may not overflow. Most lines are
// skipped a block's worth at a time, never past the largest count; a line
// that may not be is read, and raises what it raises before the count's
// overflow does.
int16_t CountLines() {
    int16_t count = 0;
    while (!SourceReader::AtEnd()) {
        if (const size_t skipped = SourceReader::SkipLines(static_cast<size_t>(LargestCount - count)); skipped > 0) {
            count = static_cast<int16_t>(count + skipped);
            continue;
        }
        SourceReader::ReadLine();
        if (count == LargestCount) RaiseRunError(ErrorNumber::Overflow, PgmCtr::LineCountOverflow);
        ++count;
    }
    return count;
}

void WriteDeclaration(int16_t lineCount) {
    std::string declaration = std::string(Declaration) + ConverterSession::TargetName() + IndexOpen;
    AppendNumber(declaration, lineCount);
    declaration.push_back(IndexClose);
    IncludeWriter::WriteLine(declaration);
}

// The element index as decimal digits, one up: counted in place, so the
// digits of each line's index cost next to nothing.
void StepUp(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Built straight in the include file's buffer: the next line is read and
// quoted into its place between the fixed texts, and nothing of it stays
// when it fails.
void WriteElementStatement(std::string_view nameAndParenthesis, std::string_view index) {
    const size_t room = nameAndParenthesis.size() + index.size() + ElementAssignment.size() + 1 + MaxStringLength +
                        StringClose.size();
    // Too little room for a name this long is raised only once the line is
    // read, so that the line's own errors come first.
    if (room > IncludeWriter::LineRoom) SourceReader::ReadLine();
    char* const start = IncludeWriter::BeginLine(room);
    char* end = Converter::CopyInto(start, nameAndParenthesis);
    end = Converter::CopyInto(end, index);
    end = Converter::CopyInto(end, ElementAssignment);
    *end++ = StringOpen;
    end = SourceReader::ReadLineQuotedInto(end);
    end = Converter::CopyInto(end, StringClose);
    const size_t length = static_cast<size_t>(end - start);
    if (length > MaxStringLength) RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::ElementStatementTooLong);
    IncludeWriter::EndLine(length);
}

// Reads exactly lineCount lines: a source that has lost lines since the
// count pass ends with 62 at the first one missing.
void WriteElements(int16_t lineCount) {
    const std::string nameAndParenthesis = ConverterSession::TargetName() + IndexOpen;
    std::string indexDigits = "0";
    for (int16_t index = 1; index <= lineCount; ++index) {
        StepUp(indexDigits);
        WriteElementStatement(nameAndParenthesis, indexDigits);
        if (index == lineCount) break;  // the index may not step past 32767
    }
}

}  // namespace

// Both files are open for the count, which may fail on a source too long
// with the include file opened; the second pass opens the source again.
void WriteStatements() {
    ConverterSession::OpenSource();
    ConverterSession::OpenInclude();
    const int16_t lineCount = CountLines();
    ConverterSession::OpenSource();
    WriteDeclaration(lineCount);
    WriteElements(lineCount);
}

const ConverterTexts Texts{
    .Command = {"quorvel2", "in the string array NAME$(), one element a line"},
    .BannerLine = Quorvel2BannerLine,
    .ThirdPrompt = "String array to create          : ",
};

}  // namespace ArrayGenerator
