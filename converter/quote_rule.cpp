#include "converter/quote_rule.h"

#include <algorithm>
#include <cstring>

#include "converter/texts.h"

namespace QuoteRule {
namespace {

constexpr std::string_view QuoteReplacement = "\"+chr$(34)+\"";

[[noreturn]] void RaiseTooLong() { RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::QuotedLineTooLong); }

}  // namespace

char* QuoteLineInto(char* out, std::string_view line) {
    // A piece between quotes at a time: memchr and memcpy scan and move many
    // bytes a step, and each piece is measured against the room left before
    // it is copied.
    const char* from = line.data();
    const char* const end = from + line.size();
    size_t room = MaxStringLength;
    for (;;) {
        const char* quote = from == end ? nullptr : static_cast<const char*>(std::memchr(from, '"', end - from));
        const size_t before = static_cast<size_t>((quote ? quote : end) - from);
        const size_t piece = quote ? before + QuoteReplacement.size() : before;
        if (piece > room) RaiseTooLong();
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
    if (length > MaxStringLength) RaiseTooLong();
    std::string quoted(length, '\0');
    QuoteLineInto(quoted.data(), line);
    return quoted;
}

}  // namespace QuoteRule
