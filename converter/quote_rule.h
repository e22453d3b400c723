// The quote rule: every double quote of a line becomes "+chr$(34)+", so
// that the line can stand between two double quotes of a BASIC string.
#pragma once

#include <cstddef>
#include <string_view>

namespace QuoteRule {

// The quoted line written at `out`, which has room for MaxStringLength bytes;
// returns the end of what it wrote. Nothing is written beyond the longest
// string: the 15 is raised first.
char* QuoteLineInto(char* out, std::string_view line);

// The quote rule and the search for a line's end in one pass, as a source
// line is read: the bytes from `from` up to the first CR before `limit`, or
// up to `limit`, quoted at `out`, which has room for MaxStringLength bytes.
// Stop is where it stopped: the CR, `limit`, or, when the quoted bytes
// would not fit the room, the first byte that does not; End is the end of
// what it wrote. Reads nothing at or beyond `limit`, writes nothing beyond
// the room, and raises nothing.
struct QuotedPiece {
    const char* Stop;
    char* End;
};
QuotedPiece QuoteToLineEnd(char* out, const char* from, const char* limit);
// The same a byte at a time: the reference QuoteToLineEnd, which takes
// many bytes a step where the processor can, must meet.
QuotedPiece QuoteToLineEndPlainly(char* out, const char* from, const char* limit);

}  // namespace QuoteRule
