// The source read as lines: the line ends, the end-of-file mark, lines that
// cross the blocks the file is read in, and the length limit.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "scratch.h"

using Lines = std::vector<std::string>;

namespace {

class SourceReaderTest : public ::testing::Test {
protected:
    void SetUp() override { Folder = FreshScratch(); }
    void TearDown() override { SourceReader::Close(); }

    // Every line, read the way the generators read them.
    Lines LinesOf(const std::string& bytes) {
        // Each call writes the same file anew and opens it without closing the reader first. The
        // reader is left open at its end, which the test of error 62 relies on.
        const fs::path file = Folder / "source.ans";
        WriteBytes(file, bytes);
        SourceReader::Open(file.string(), false);
        Lines lines;
        while (!SourceReader::AtEnd()) lines.emplace_back(SourceReader::ReadLine());
        return lines;
    }

    // Every line read quoted, as the generators read them, with what stays
    // beyond the room; or the error that ended the reading.
    struct QuotedRead {
        Lines Quoted;
        RunError Raised;
        bool RoomKept;
    };
    // `lines` is how many reads to try. Asking for more than the file holds is how a caller gets
    // the error that ends the reading; the lines read before it are kept, because `read` lives
    // outside the lambda.
    QuotedRead QuotedLinesOf(const std::string& bytes, size_t lines) {
        const fs::path file = Folder / "source.ans";
        WriteBytes(file, bytes);
        SourceReader::Open(file.string(), false);
        QuotedRead read{{}, {0, 0}, true};
        read.Raised = RaisedBy([&] {
            for (size_t i = 0; i < lines; ++i) {
                // A new room for every line, with 64 marker bytes beyond the longest string. A
                // write past the room changes a marker, and RoomKept then stays false for the rest
                // of the read.
                std::string room(MaxStringLength + 64, '#');
                const char* const end = SourceReader::ReadLineQuotedInto(room.data());
                read.Quoted.emplace_back(static_cast<const char*>(room.data()), end);
                read.RoomKept &= room.substr(MaxStringLength) == std::string(64, '#');
            }
        });
        return read;
    }

    fs::path Folder;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST_F(SourceReaderTest, LineEndsAndTheMarkSplitTheBytesIntoLines) {
    using namespace std::string_literals;
    struct Case {
        std::string Bytes;
        Lines Expected;
    };
    // A CR ends a line and takes one LF after it along; an LF without a CR before it is an
    // ordinary byte. So "A\r\r\nB" has an empty line in the middle, and "A\r\n\n\r\n" gives "A"
    // and then a line holding one LF. The mark ends the text even between a CR and an LF, and a
    // line end at the very end starts no further line.
    const Case cases[] = {
        {"", {}},
        {"\x1a", {}},
        {"\x1a" "after", {}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB", {"A", "B"}},
        {"A\r\r\nB", {"A", "", "B"}},
        {"A\r\n\r\n", {"A", ""}},
        {"\r", {""}},
        {"\r\n", {""}},
        {"A\nB\n", {"A\nB\n"}},
        {"\n", {"\n"}},
        {"\r\n\n", {"", "\n"}},
        {"A\n\rB", {"A\n", "B"}},
        {"A\r\n\n\r\n", {"A", "\n"}},
        {"A\0B\r\n\0"s, {"A\0B"s, "\0"s}},
        {"\x1b[1;33m\xb0\xdb\xff\r\n", {"\x1b[1;33m\xb0\xdb\xff"}},
        {"A\x1a" "B\r\nC", {"A"}},
        {"A\r\x1a\nB", {"A"}},
        {"A\r\n\x1a\r\nB", {"A"}},
        {"Welcome to the board!\r\nPress \"Y\" to go on\r\n\r\nBye\x1a",
         {"Welcome to the board!", "Press \"Y\" to go on", "", "Bye"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesOf(c.Bytes), c.Expected) << "bytes: " << ::testing::PrintToString(c.Bytes);
    }
}

TEST_F(SourceReaderTest, LinesCrossTheBlocksTheFileIsReadIn) {
    const std::string a = Repeat('a', 30000);
    const std::string b = Repeat('b', 30000);
    // Lines of 30,000 bytes up to the last whole one in the first block,
    // then 'c' up to the last byte of that block.
    const size_t fillers = (SourceReader::BlockSize - 1) / 30002;
    std::string filled;
    Lines fillerLines;
    // Each filler is 30,002 bytes with its CR LF. The letters alternate so that a line lost,
    // repeated or out of order shows in the comparison.
    for (size_t i = 0; i < fillers; ++i) {
        filled += (i % 2 ? b : a) + "\r\n";
        fillerLines.push_back(i % 2 ? b : a);
    }
    // `filled` and `c` together are one byte short of a block, so the byte put after them is the
    // block's last and the one after that is the next block's first.
    const std::string c = Repeat('c', SourceReader::BlockSize - 1 - filled.size());
    const auto then = [&](Lines more) {
        Lines all = fillerLines;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::string longest = Repeat('x', MaxStringLength);
    struct Case {
        const char* What;
        std::string Bytes;
        Lines Expected;
    };
    // With filled + c + "\r\nd" the CR and its LF lie in different blocks, and the reader has to
    // remember the CR to swallow the LF. The case without a CR puts the LF in the same place,
    // where it must stay in the line.
    const Case cases[] = {
        {"a line across the block boundary", filled + a + "\r\n" + b + "\r\n", then({a, b})},
        {"CR last in a block, LF first in the next", filled + c + "\r\nd", then({c, "d"})},
        {"CR last in a block, CR first in the next", filled + c + "\r\rd", then({c, "", "d"})},
        {"the mark first in the next block", filled + c + "c\x1a" "e", then({c + "c"})},
        {"LF first in the next block, no CR", filled + c + "c\nd", then({c + "c\nd"})},
        {"lines of the longest length", longest + "\r\n" + longest + "\r\n" + longest + "\r\n" + longest,
         {longest, longest, longest, longest}},
        {"the longest line at the end of the file", longest, {longest}},
        {"more blocks than the reader reads ahead", filled + filled + filled + filled + filled + c + "\r\n",
         [&] {
             Lines all;
             // The count of 5 must match the number of times `filled` is repeated in the bytes
             // above.
             for (int i = 0; i < 5; ++i) all.insert(all.end(), fillerLines.begin(), fillerLines.end());
             all.push_back(c);
             return all;
         }()},
    };
    for (const Case& k : cases) EXPECT_EQ(LinesOf(k.Bytes), k.Expected) << k.What;
}

// Read quoted, the same lines come, each quoted, and the same errors, with
// lines that cross blocks, quotes around every step of the scan, and lines
// whose quoted form just fits the longest string or just does not.
TEST_F(SourceReaderTest, LinesReadQuotedAreTheLinesQuoted) {
    const size_t fillers = (SourceReader::BlockSize - 1) / 30002;
    std::string filled;
    for (size_t i = 0; i < fillers; ++i) filled += Repeat(i % 2 ? 'b' : 'a', 30000) + "\r\n";
    const std::string c = Repeat('c', SourceReader::BlockSize - 1 - filled.size());
    std::string quotes;
    for (size_t length : {1, 15, 16, 17, 31, 32, 33, 47, 48, 49}) {
        for (size_t at = 0; at < length; ++at) {
            std::string line(length, 'q');
            line[at] = '"';
            // Lines whose quote is at 0, 3, 6 and so on end in a CR alone, the others in CR LF, so
            // both ends come close behind quotes at many offsets.
            quotes += line + (at % 3 ? "\r\n" : "\r");
        }
    }
    // A quote becomes 12 bytes, so this line comes to exactly MaxStringLength when quoted. The
    // next one comes to one byte more, though it is itself short enough to be read unquoted.
    const std::string fits = Repeat('x', MaxStringLength - 12) + "\"";
    const std::string over = Repeat('x', MaxStringLength - 11) + "\"";
    const std::string inputs[] = {
        "A\r\nB\"\r\n\"C\rD\r\r\n\nE\"\x1a\"F\r\n",
        "A\nB\"\n\"C\r\n",
        "A\r\n\"" + Repeat('a', 40) + "\"\r\n" + Repeat('b', 40) + "\"\x1a\r\n",
        quotes,
        filled + c + "\r\n\"d",
        filled + c + "\"\r\"\"d\r\n",
        filled + "\"" + Repeat('a', 30000) + "\"\r\n",
        "A\r\n" + fits + "\r\n" + fits + "\r\nB\r\n",
        "A\r\n" + over + "\r\nB\r\n",
        "A\r\n" + Repeat('"', 2800) + "\r\nB\r\n",
        "A\r\n" + Repeat('x', MaxStringLength + 1) + "\r\nB\r\n",
    };
    for (const std::string& bytes : inputs) {
        Lines expected;
        // The loop has no end of its own: every input finishes in an error, either a line too long
        // or the read past the end. `expected` then holds the lines completed before it.
        const RunError plainError = RaisedBy([&] {
            const fs::path file = Folder / "source.ans";
            WriteBytes(file, bytes);
            SourceReader::Open(file.string(), false);
            for (;;) {
                // The buffer is given the full room first and cut to the returned end afterwards.
                // If the quoting raises, the line is not added.
                std::string quoted(MaxStringLength, '\0');
                quoted.resize(QuoteRule::QuoteLineInto(quoted.data(), SourceReader::ReadLine()) - quoted.data());
                expected.push_back(quoted);
            }
        });
        // One read more than the plain way completed, so that this way meets its error too and the
        // two can be compared.
        const QuotedRead read = QuotedLinesOf(bytes, expected.size() + 1);
        EXPECT_EQ(read.Quoted, expected) << bytes.size() << " bytes";
        EXPECT_EQ(read.Raised, plainError) << bytes.size() << " bytes";
        EXPECT_TRUE(read.RoomKept) << bytes.size() << " bytes";
    }
}

TEST_F(SourceReaderTest, ALineLongerThanTheLongestStringIsError15) {
    const std::string tooLong = Repeat('x', MaxStringLength + 1);
    // The limit holds however the line ends: at the end of the file, at a CR LF or at the mark,
    // and also after lines that were read without trouble.
    const std::string inputs[] = {
        tooLong,
        tooLong + "\r\n",
        tooLong + "\x1a",
        Repeat('a', 30000) + "\r\n" + tooLong + "\r\n",
        Repeat('a', 30000) + "\r\n" + Repeat('b', 30000) + "\r\n" + tooLong,
    };
    for (const std::string& bytes : inputs) {
        EXPECT_EQ(RaisedBy([&] { LinesOf(bytes); }), (RunError{15, PgmCtr::SourceLineTooLong}))
            << bytes.size() << " bytes";
    }
}

// The count's scan, fast and plain, on the same random texts: the same
// lines counted and the same place after them, whatever the most lines
// and the longest line allowed.
TEST(LineCount, TheFastFormDoesWhatThePlainFormDoes) {
    std::mt19937 random(20270102);
    constexpr char Bytes[] = {'\r', '\n', 'x', '"', '\r', 'y'};
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 700, 'a');
        // With 1 every byte is drawn from Bytes, with 200 about one in 200, so the texts run from
        // almost all line ends to long lines with few. CR stands twice in Bytes to be drawn more
        // often.
        const unsigned crsIn = 1 + random() % 200;  // one byte in this many is from Bytes
        for (char& c : text) {
            if (random() % crsIn == 0) c = Bytes[random() % std::size(Bytes)];
        }
        // The index is taken modulo 9, the number of lengths listed; both must change together.
        // The values lie on both sides of 64, and 0 allows only empty lines.
        const size_t longest = std::vector<size_t>{0, 1, 5, 63, 64, 65, 100, 300, MaxStringLength}[random() % 9];
        // A third of the rounds set no cap on the count. The others allow 0 to 39 lines, so
        // stopping at once is covered as well.
        const size_t most = random() % 3 == 0 ? SIZE_MAX : random() % 40;
        // Starting inside the text varies the alignment and may put the start between a CR and its
        // LF. An empty text is kept apart because the remainder by zero is undefined.
        const size_t from = text.empty() ? 0 : random() % text.size();
        const char* const start = text.data() + from;
        const char* const limit = text.data() + text.size();
        const SourceReader::CountedLines fast = SourceReader::CountLines(start, limit, most, longest);
        const SourceReader::CountedLines plain = SourceReader::CountLinesPlainly(start, limit, most, longest);
        ASSERT_EQ(fast.Lines, plain.Lines) << round;
        ASSERT_EQ(fast.After - text.data(), plain.After - text.data()) << round;
    }
}

// Lines skipped for a count are the lines ReadLine returns: a count of
// skips and reads, up to any most at a time, is the count of reads, and
// the reading after it goes on at the same line, across blocks and with
// lines near the longest.
TEST_F(SourceReaderTest, SkippedLinesAreTheLinesRead) {
    std::mt19937 random(2027);
    for (int round = 0; round < 12; ++round) {
        std::string bytes;
        while (bytes.size() < SourceReader::BlockSize * 2 + 5000) {
            // About one line in eight is within two bytes of the longest; the others have 0 to 89
            // bytes.
            const size_t length = random() % 8 == 0 ? MaxStringLength - random() % 3 : random() % 90;
            bytes += std::string(length, static_cast<char>('a' + round)) + (random() % 4 == 0 ? "\r" : "\r\n");
        }
        // A CR as the first block's last byte, its LF the next block's first.
        bytes[SourceReader::BlockSize - 1] = '\r';
        bytes[SourceReader::BlockSize] = '\n';
        // Read only after the two bytes above were set, since they may split a line in two. The
        // expected lines are those of the bytes as changed.
        const Lines all = LinesOf(bytes);
        const fs::path file = Folder / "source.ans";
        SourceReader::Open(file.string(), false);
        size_t counted = 0;
        // Stops 1 to 12 lines before the end, a different number each round, so that a line is
        // left to show where the reader stands.
        const size_t stopAt = all.size() - 1 - round;
        while (!SourceReader::AtEnd() && counted < stopAt) {
            // Capped at what is still to be counted, so that a skip cannot run past stopAt. It is
            // at least 1, as the loop runs only while lines remain to be counted.
            const size_t most = std::min<size_t>(stopAt - counted, 1 + random() % 500);
            // A skip may count nothing although lines remain. One line is then read the ordinary
            // way; without that step the loop could stay in place for ever.
            if (const size_t skipped = SourceReader::SkipLines(most)) {
                counted += skipped;
                continue;
            }
            SourceReader::ReadLine();
            ++counted;
        }
        ASSERT_EQ(counted, stopAt) << round;
        ASSERT_EQ(std::string(SourceReader::ReadLine()), all[stopAt]) << round;
    }
}

TEST_F(SourceReaderTest, ReadingAtTheEndIsError62) {
    const std::string inputs[] = {"", "\x1a", "A\r\n", "A\r\n\x1a" "B", "A"};
    for (const std::string& bytes : inputs) {
        // Leaves the reader open with every line taken, so the next read is the one past the end,
        // also where the file had no line at all.
        LinesOf(bytes);
        EXPECT_EQ(RaisedBy([] { SourceReader::ReadLine(); }), (RunError{62, PgmCtr::ReadPastSourceEnd}))
            << ::testing::PrintToString(bytes);
    }
}

TEST_F(SourceReaderTest, ReopeningStartsAtTheFirstByteAgain) {
    EXPECT_EQ(LinesOf("A\r\nB"), (Lines{"A", "B"}));
    SourceReader::Open((Folder / "source.ans").string(), false);
    EXPECT_EQ(SourceReader::ReadLine(), "A");
    // The length is in bytes, line ends included: A, CR, LF and B make 4.
    EXPECT_EQ(SourceReader::Length(), 4);
}

TEST_F(SourceReaderTest, RefusalsOfOpenCarryTheirNumbers) {
    WriteBytes(Folder / "file.ans", "x");
    fs::create_directory(Folder / "dir");
    const std::string base = Folder.string() + "/";
    struct Case {
        std::string Path;
        int16_t Number;
    };
    // An empty name, a wildcard and a name of 300 bytes are bad names, 64. A missing file is 53,
    // but a missing folder, or a file used as one, is 76. A folder itself is 75, with or without a
    // slash of either kind after it.
    const Case cases[] = {
        {"", 64},
        {base + "*.ANS", 64},
        {base + "file.an?", 64},
        {base + "missing.ans", 53},
        {base + "nodir/file.ans", 76},
        {base + "file.ans/inner", 76},
        {base + "dir", 75},
        {base + "dir/", 75},
        {base + "dir\\", 75},
        {base + std::string(300, 'n'), 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedBy([&] { SourceReader::Open(c.Path, false); }), (RunError{c.Number, PgmCtr::OpenSource}))
            << c.Path;
        // A refused open must leave no file open, so the next case starts from a closed reader.
        EXPECT_FALSE(SourceReader::IsOpen());
    }
}

}  // namespace

