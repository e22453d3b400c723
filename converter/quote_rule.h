// The quote rule: every double quote of a line becomes "+chr$(34)+", so
// that the line can stand between two double quotes of a BASIC string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace QuoteRule {

// QuoteToLineEnd reads up to ReadAhead bytes beyond its limit, and writes up
// to WriteAhead bytes beyond MaxStringLength from its start.
inline constexpr size_t ReadAhead = 32;
inline constexpr size_t WriteAhead = 48;

// The quoted line; 15 when it would be longer than MaxStringLength.
std::string QuoteLine(std::string_view line);
// The same, written at `out`, which has room for MaxStringLength bytes;
// returns the end of what it wrote. Nothing is written beyond the longest
// string: the 15 is raised first.
char* QuoteLineInto(char* out, std::string_view line);

// The quote rule and the search for a line's end in one pass, as a source
// line is read: the bytes from `from` up to the first CR before `limit`, or
// up to `limit`, quoted at `out`. Stop is where it stopped (the CR, or
// `limit`), End the end of what it wrote; it stops early, anywhere, once it
// has written more than MaxStringLength bytes. Raises nothing.
struct QuotedPiece {
    const char* Stop;
    char* End;
};
QuotedPiece QuoteToLineEnd(char* out, const char* from, const char* limit);

}  // namespace QuoteRule
