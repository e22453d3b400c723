// The quote rule, on lines of every shape: quotes at every offset of the
// first bytes and near the end of the room, runs of quotes, lines that
// reach the longest string, and lines one byte too long.
#include <string>
#include <vector>

#include "converter/converter.h"
#include "scratch.h"

namespace {

const std::string Q = "\"+chr$(34)+\"";

// The rule stated plainly.
std::string Quoted(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c == '"') {
            out += Q;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> Lines() {
    std::vector<std::string> lines = {
        "", "no quotes", "\"", "\"\"", "He said \"hi\"", "\x1b[0m\"\x1a\xff", std::string("\0\"\0", 3),
        std::string(MaxStringLength, 'x'), std::string(MaxStringLength - 12, 'x') + "\"",
        std::string(MaxStringLength - 11, 'x') + "\"",  // one byte over
        std::string(2978, '"'),                          // 2,978 quotes become 35,736 bytes
        std::string(MaxStringLength + 1, 'x'),
    };
    // A quote, and two, at every offset, in lines of lengths around the
    // steps of a vector scan.
    for (size_t length : {1, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200}) {
        for (size_t at = 0; at < length; ++at) {
            std::string line(length, static_cast<char>('a' + at % 26));
            line[at] = '"';
            lines.push_back(line);
            if (at + 1 < length) line[at + 1] = '"';
            lines.push_back(line);
        }
    }
    // A quote at every offset near the end of the room.
    for (size_t offset = 0; offset < 80; ++offset) {
        lines.push_back(std::string(MaxStringLength - 70 + offset, 'q') + "\"" + std::string(20, 'r'));
    }
    // The steps of the scan at every phase against the room's end (set by
    // where a first quote falls), then a quote at every offset of the last
    // steps: its expression is written furthest beyond the room.
    for (size_t phase = 0; phase < 32; ++phase) {
        for (size_t offset = 0; offset < 64; ++offset) {
            const size_t fill = MaxStringLength - 31 + offset - (phase + Q.size());
            lines.push_back(std::string(phase, 'p') + "\"" + std::string(fill, 'f') + "\"" + std::string(40, 'r'));
        }
    }
    return lines;
}

TEST(QuoteRule, EveryDoubleQuoteBecomesAnExpressionForIt) {
    for (const std::string& line : Lines()) {
        const std::string expected = Quoted(line);
        const bool fits = expected.size() <= MaxStringLength;
        // In place, nothing lands beyond the room of the longest string.
        std::string room(MaxStringLength + 64, '#');
        const char* end = nullptr;
        const RunError raised = RaisedBy([&] { end = QuoteRule::QuoteLineInto(room.data(), line); });
        EXPECT_EQ(room.substr(MaxStringLength), std::string(64, '#')) << line.size();
        if (fits) {
            EXPECT_EQ(raised, (RunError{0, 0})) << line.size();
            EXPECT_EQ(std::string(static_cast<const char*>(room.data()), end), expected) << line;
            EXPECT_EQ(QuoteRule::QuoteLine(line), expected) << line;
        } else {
            EXPECT_EQ(raised, (RunError{15, PgmCtr::QuotedLineTooLong})) << line.size();
            EXPECT_EQ(RaisedBy([&] { QuoteRule::QuoteLine(line); }), (RunError{15, PgmCtr::QuotedLineTooLong}));
        }
    }
}

TEST(QuoteRule, QuotingToTheLineEndStopsAtTheFirstCarriageReturnOrTheLimit) {
    for (const std::string& line : Lines()) {
        const std::string expected = Quoted(line);
        // The line, then a quote at the limit, or a CR before it; beyond,
        // bytes the rule may read but never copy.
        const std::string pad(QuoteRule::ReadAhead, '"');
        struct Case {
            std::string Source;
            size_t Limit;
        };
        for (const Case& c : {Case{line + pad, line.size()}, Case{line + "\r\"" + pad, line.size() + 2}}) {
            const char* const from = c.Source.data();
            const size_t limit = c.Limit;
            std::string room(MaxStringLength + QuoteRule::WriteAhead + 64, '#');
            const QuoteRule::QuotedPiece piece = QuoteRule::QuoteToLineEnd(room.data(), from, from + limit);
            EXPECT_EQ(room.substr(MaxStringLength + QuoteRule::WriteAhead), std::string(64, '#')) << line.size();
            const size_t written = static_cast<size_t>(piece.End - room.data());
            if (expected.size() <= MaxStringLength) {
                EXPECT_EQ(piece.Stop, from + line.size()) << line;
                EXPECT_EQ(room.substr(0, written), expected) << line;
            } else {
                EXPECT_GT(written, MaxStringLength) << line.size();
            }
        }
    }
}

}  // namespace
