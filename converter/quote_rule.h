// The quote rule: every double quote of a line becomes "+chr$(34)+", so
// that the line can stand between two double quotes of a BASIC string.
#pragma once

#include <string>
#include <string_view>

namespace QuoteRule {

// The quoted line; 15 when it would be longer than MaxStringLength.
std::string QuoteLine(std::string_view line);
// The same, written at `out`, which has room for MaxStringLength bytes;
// returns the end of what it wrote. Nothing is written beyond the longest
// string: the 15 is raised first.
char* QuoteLineInto(char* out, std::string_view line);

}  // namespace QuoteRule
