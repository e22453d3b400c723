// The quote rule, on lines of every shape: quotes at every offset of the
// first bytes and near the end of the room, runs of quotes, lines that
// reach the longest string, and lines one byte too long; and the fast form
// of the search for a line's end against its plain form, on random lines.
#include <sys/mman.h>

#include <algorithm>
#include <random>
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
    for (size_t phase = 0; phase < 64; ++phase) {
        for (size_t offset = 0; offset < 128; ++offset) {
            const size_t fill = MaxStringLength - 63 + offset - (phase + Q.size());
            lines.push_back(std::string(phase, 'p') + "\"" + std::string(fill, 'f') + "\"" + std::string(40, 'r'));
        }
    }
    return lines;
}

TEST(QuoteRule, EveryDoubleQuoteBecomesAnExpressionForIt) {
    for (const std::string& line : Lines()) {
        const std::string expected = Quoted(line);
        // In place, nothing lands beyond the room of the longest string.
        std::string room(MaxStringLength + 64, '#');
        const char* end = nullptr;
        const RunError raised = RaisedBy([&] { end = QuoteRule::QuoteLineInto(room.data(), line); });
        EXPECT_EQ(room.substr(MaxStringLength), std::string(64, '#')) << line.size();
        if (expected.size() <= MaxStringLength) {
            EXPECT_EQ(raised, (RunError{0, 0})) << line.size();
            EXPECT_EQ(std::string(static_cast<const char*>(room.data()), end), expected) << line;
        } else {
            EXPECT_EQ(raised, (RunError{15, PgmCtr::QuotedLineTooLong})) << line.size();
        }
    }
}

// Memory with nothing readable or writable right after it: a read or a
// write one byte beyond what a routine may touch ends the test.
class GuardedBytes {
public:
    explicit GuardedBytes(size_t size) : Pages((size + Page - 1) / Page * Page + Page) {
        Map = static_cast<char*>(mmap(nullptr, Pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(Map + Pages - Page, Page, PROT_NONE);
        Size = size;
    }
    ~GuardedBytes() { munmap(Map, Pages); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    // The last `size` bytes before the guard.
    char* Start() const { return Map + Pages - Page - Size; }

private:
    static constexpr size_t Page = 4096;
    size_t Pages;
    size_t Size = 0;
    char* Map = nullptr;
};

// The piece each form gives for `source` up to `limit`, checked against the
// rule stated plainly: the bytes up to the first CR or the limit, quoted,
// or as many of them as fit the room when they do not.
void ExpectPiece(const std::string& source, size_t limit, const char* what) {
    const GuardedBytes in(limit);
    source.copy(in.Start(), limit);
    const GuardedBytes room(MaxStringLength);
    const size_t lineEnd = std::min(source.find('\r'), limit);
    const std::string whole = Quoted(source.substr(0, lineEnd));
    for (const auto form : {QuoteRule::QuoteToLineEnd, QuoteRule::QuoteToLineEndPlainly}) {
        const char* const from = in.Start();
        const QuoteRule::QuotedPiece piece = form(room.Start(), from, from + limit);
        const size_t stop = static_cast<size_t>(piece.Stop - from);
        const std::string written(room.Start(), piece.End);
        if (whole.size() <= MaxStringLength) {
            ASSERT_EQ(stop, lineEnd) << what;
            ASSERT_EQ(written, whole) << what;
        } else {
            // Cut where the next byte, quoted, would not fit.
            ASSERT_LT(stop, lineEnd) << what;
            ASSERT_EQ(written, Quoted(source.substr(0, stop))) << what;
            ASSERT_GT(written.size() + (source[stop] == '"' ? 12 : 1), MaxStringLength) << what;
        }
    }
}

TEST(QuoteRule, QuotingToTheLineEndStopsAtTheFirstCarriageReturnOrTheLimit) {
    for (const std::string& line : Lines()) {
        ExpectPiece(line, line.size(), "the line up to the limit");
        ExpectPiece(line + "\r\"", line.size() + 2, "the line, then a CR");
    }
}

// Both forms on the same random lines, of quotes, CRs and other bytes in
// every mix, and of every length up to well past the room.
TEST(QuoteRule, TheFastFormDoesWhatThePlainFormDoes) {
    std::mt19937 random(20270102);
    const char bytes[] = {'"', '\r', 'a', '\n', '\0', '\x1a', '\xff'};
    for (int round = 0; round < 3000; ++round) {
        const size_t length = random() % (round % 10 == 0 ? 40000 : 300);
        const unsigned quotesIn = 1 + random() % 64;  // one byte in this many is a quote, ...
        const unsigned crsIn = 1 + random() % 4096;  // ... one in this many a CR
        std::string source(length, 'x');
        for (char& c : source) {
            const unsigned pick = random();
            c = pick % quotesIn == 0 ? '"' : pick % crsIn == 1 ? '\r' : bytes[2 + pick % 5];
        }
        const size_t limit = length == 0 ? 0 : random() % (length + 1);
        const GuardedBytes in(limit);
        source.copy(in.Start(), limit);
        const GuardedBytes fast(MaxStringLength);
        const GuardedBytes plain(MaxStringLength);
        const QuoteRule::QuotedPiece a = QuoteRule::QuoteToLineEnd(fast.Start(), in.Start(), in.Start() + limit);
        const QuoteRule::QuotedPiece b = QuoteRule::QuoteToLineEndPlainly(plain.Start(), in.Start(), in.Start() + limit);
        ASSERT_EQ(a.Stop, b.Stop) << "round " << round;
        ASSERT_EQ(std::string(fast.Start(), a.End), std::string(plain.Start(), b.End)) << "round " << round;
    }
}

}  // namespace
