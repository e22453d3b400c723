#include "converter/banner.h"

#include <string>

#include "ansi/ansi_writer.h"
#include "converter/converter.h"

namespace {

constexpr std::string_view SecondBannerLine = "ANSI/ASCII screens to BASIC include files";
constexpr char RuleCharacter = '\xC4';  // a horizontal line in code page 437
constexpr size_t RuleLength = 79;       // not 80: the last column stays blank

std::string Line(size_t blanks, std::string_view text) {
    std::string line(blanks, ' ');
    line.append(text);
    line.append(CRLF);
    return line;
}

}  // namespace

void ShowBanner(std::string_view firstBannerLine) {
    AnsiWriter::WriteText(Line(8, firstBannerLine));
    AnsiWriter::WriteText(Line(23, SecondBannerLine));
    AnsiWriter::WriteText(std::string(RuleLength, RuleCharacter) + std::string(CRLF));
    AnsiWriter::WriteText(CRLF);
}

void ShowClosingMessage() { AnsiWriter::WriteText(std::string(CRLF) + "Done!"); }
