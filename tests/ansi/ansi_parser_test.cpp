// The parser's decisions as the whole writer carries them out on an 80x25
// memory console: a sequence it hands over does what its command does, one
// it breaks off shows as text, and the cursor controls move the cursor in
// every state. Each command below is chosen so that its effect shows the
// exact text handed over.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "tests/support/screen_view.h"

namespace {

constexpr int Rows = 25;
constexpr int Columns = 80;
const std::string E = "\x1b";
const Position Home{1, 1};
const Position Here{10, 40};
constexpr uint8_t Plain = 0x07;         // what the console starts with, and "0m"
constexpr uint8_t Yellow = 0x06;        // "33m" on Plain
constexpr uint8_t BrightYellow = 0x0E;  // "1;33m" on Plain

void StartAt(Position start) {
    Console::StartInMemory(Columns, Rows);
    AnsiWriter::StartAgain();
    Console::MoveCursor(start.Row, start.Column);
}

using Screen = std::vector<std::pair<int, std::string>>;  // rows written; all others stay empty

// The text laid from the top left, a full row at a time.
Screen Laid(const std::string& text) {
    Screen screen;
    for (size_t at = 0; at < text.size(); at += Columns) {
        screen.emplace_back(static_cast<int>(at / Columns) + 1, text.substr(at, Columns));
    }
    return screen;
}

// Rows not listed must be empty, so text written in the wrong place fails as well.
void ExpectScreen(const Screen& expected, const std::string& name) {
    for (int row = 1; row <= Rows; ++row) {
        std::string text;
        for (const auto& [expectedRow, expectedText] : expected) {
            if (expectedRow == row) text = expectedText;
        }
        EXPECT_EQ(RowText(row), text) << name << ", row " << row;
    }
}

struct Case {
    std::string Name;
    std::vector<std::string> Pieces;  // one WriteText call each
    Position Start;
    Screen Written;
    Position End;
    uint8_t EndAttribute = Plain;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        StartAt(c.Start);
        for (const std::string& piece : c.Pieces) AnsiWriter::WriteText(piece);
        ExpectScreen(c.Written, c.Name);
        EXPECT_EQ(Cursor(), c.End) << c.Name;
        EXPECT_EQ(int(Console::TextAttribute()), int(c.EndAttribute)) << c.Name;
    }
}

TEST(AnsiParser, SequencesCarryOutTheirCommand) {
    const std::string ones254(254, '1');
    RunCases({
        {"H alone, which no row has", {E + "[Hx"}, Here, {{10, std::string(39, ' ') + "x"}}, {10, 41}},
        {"save and restore", {E + "[s" + E + "[5;7H" + E + "[u"}, Here, {}, Here},
        {"m alone", {E + "[44m" + E + "[m"}, Home, {}, Home},
        {"parameters", {E + "[1;33m"}, Home, {}, Home, BrightYellow},
        {"question mark", {E + "[5?;7H"}, Here, {}, {5, 7}},
        {"equals sign", {E + "[5=;7H"}, Here, {}, {5, 7}},
        {"modes, unknown, leave no trace", {E + "[?7h" + E + "[=3hx"}, Home, {{1, "x"}}, {1, 2}},
        {"first and last letters", {E + "[A" + E + "[Z" + E + "[a" + E + "[9zx"}, {10, 1}, {{9, "x"}}, {9, 2}},
        {"ESC ESC", {E + E + "[5C"}, Home, {{1, E}}, {1, 7}},
        {"text around", {"a" + E + "[5Cb"}, Home, {{1, "a     b"}}, {1, 8}},
        // Numbers saturate: a count that goes to the edge, codes no colour has.
        {"huge count", {E + "[" + ones254 + "A"}, Here, {}, {1, 40}},
        {"huge colour code", {E + "[" + ones254 + "m"}, Home, {}, Home},
        {"row 2^32 + 1", {E + "[4294967297;1H"}, Here, {}, Here},
        {"colour code 2^32 + 1", {E + "[4294967297m"}, Home, {}, Home},
    });
}

TEST(AnsiParser, BrokenOffSequencesAreText) {
    RunCases({
        {"ESC X", {E + "X"}, Home, {{1, E + "X"}}, {1, 3}},
        {"ESC 5", {E + "5"}, Home, {{1, E + "5"}}, {1, 3}},
        {"ESC high code", {E + "\x9b"}, Home, {{1, E + "\x9b"}}, {1, 3}},
        {"ESC [ ESC", {E + "[" + E + "[1m"}, Home, {{1, E + "[" + E + "[1m"}}, {1, 7}},
        {"ESC in parameters", {E + "[1" + E + "[m"}, Home, {{1, E + "[1" + E + "[m"}}, {1, 7}},
        {"bang", {E + "[12!H34"}, Home, {{1, E + "[12!H34"}}, {1, 9}},
        {"colon", {E + "[3:4m"}, Home, {{1, E + "[3:4m"}}, {1, 7}},
        {"less than", {E + "[<5h"}, Home, {{1, E + "[<5h"}}, {1, 6}},
        {"greater than", {E + "[1>h"}, Home, {{1, E + "[1>h"}}, {1, 6}},
        {"at sign", {E + "[@" + E + "[1@"}, Home, {{1, E + "[@" + E + "[1@"}}, {1, 8}},
        {"left bracket", {E + "[[" + E + "[1["}, Home, {{1, E + "[[" + E + "[1["}}, {1, 8}},
        {"grave accent", {E + "[`" + E + "[2`"}, Home, {{1, E + "[`" + E + "[2`"}}, {1, 8}},
        {"left brace", {E + "[{" + E + "[3{"}, Home, {{1, E + "[{" + E + "[3{"}}, {1, 8}},
        {"codes from 128", {E + "[\x80" + E + "[1\xff"}, Home, {{1, E + "[\x80" + E + "[1\xff"}}, {1, 8}},
        {"plain text", {"ab[1z\x80\xff"}, Home, {{1, "ab[1z\x80\xff"}}, {1, 8}},
    });
}

TEST(AnsiParser, BrokenOffPieceIsWrittenWhole) {
    RunCases({
        // Three cells are left in the row: the five-character piece goes to the next row as a whole.
        {"bang at column 78", {E + "[12!"}, {1, 78}, {{2, E + "[12!"}}, {2, 6}},
        {"ESC X at column 80", {E + "X"}, {1, 80}, {{2, E + "X"}}, {2, 3}},
        // The first of two ESCs is written alone.
        {"ESC ESC at column 80", {E + E + "[33m"}, {1, 80}, {{1, std::string(79, ' ') + E}}, {2, 1}, Yellow},
    });
}

TEST(AnsiParser, PendingSequenceHoldsAt256Characters) {
    // With ESC and '[', 256 characters: row 5, column 7.
    const std::string full = E + "[" + std::string(251, '0') + "5;7";
    RunCases({
        {"then the final letter", {full + "H"}, Here, {}, {5, 7}},
        {"the final letter in the next call", {full, "H"}, Here, {}, {5, 7}},
        // Broken off longer than a row, so written where the cursor is; then the H as text.
        {"one more digit", {full + "7H"}, Home, Laid(full + "7H"), {4, 19}},
        {"one more digit in the next call", {full, "7H"}, Home, Laid(full + "7H"), {4, 19}},
        {"one more semicolon", {full + ";"}, Home, Laid(full + ";"), {4, 18}},
    });
}

TEST(AnsiParser, CursorControlsActInEveryState) {
    const std::string xs(80, 'x');
    RunCases({
        {"CR in parameters", {E + "[3\r3m"}, {1, 10}, {}, Home, Yellow},
        {"CR in escape", {E + "\r[33m"}, {1, 10}, {}, Home, Yellow},
        {"LF in bracket", {E + "[\n5C"}, {3, 10}, {}, {4, 15}},
        {"BS in escape", {E + "\b[2C"}, {3, 10}, {}, {3, 11}},
        {"BS in bracket, the rest in the next call", {E + "[\b", "2C"}, {3, 10}, {}, {3, 11}},
        {"LF keeps the column", {"\n"}, {10, 40}, {}, {11, 40}},
        {"LF on the bottom row scrolls", {"ab\n"}, {25, 1}, {{24, "ab"}}, {25, 3}},
        {"CR LF", {"\r\n"}, {10, 40}, {}, {11, 1}},
        {"full middle row, CR LF", {xs + "\r\n"}, {5, 1}, {{5, xs}}, {7, 1}},
        {"full bottom row, CR LF", {xs + "\r\n"}, {25, 1}, {{24, xs}}, {25, 1}},
        {"BS does not erase", {"ab\b\bX"}, {3, 1}, {{3, "Xb"}}, {3, 2}},
        {"BS in column 1", {"\bz"}, {3, 1}, {{3, "z"}}, {3, 2}},
        {"BS never goes up", {"q\b"}, {3, 80}, {{3, std::string(79, ' ') + "q"}}, {4, 1}},
        {"BS while a scroll is held back", {"q\by"}, {25, 80}, {{24, std::string(79, ' ') + "q"}, {25, "y"}}, {25, 2}},
    });
}

// Split at every point, with an empty call between the halves, and one
// character a call: the parser keeps what it has collected until the
// sequence is complete.
TEST(AnsiParser, SequenceSplitAtAnyPoint) {
    const std::string sequence = E + "[1;33m";
    std::vector<Case> cases;
    for (size_t split = 0; split <= sequence.size(); ++split) {
        cases.push_back({"split at " + std::to_string(split),
                         {sequence.substr(0, split), "", sequence.substr(split)},
                         {2, 5},
                         {},
                         {2, 5},
                         BrightYellow});
    }
    std::vector<std::string> single;
    for (const char c : sequence) single.emplace_back(1, c);
    cases.push_back({"one character a call", single, {2, 5}, {}, {2, 5}, BrightYellow});
    RunCases(cases);
}

TEST(AnsiParser, WriteCharTakesTheFirstCharacterOnly) {
    StartAt(Home);
    AnsiWriter::WriteText(E + "[1");
    AnsiWriter::WriteChar(std::string_view());
    AnsiWriter::WriteChar("2x");
    AnsiWriter::WriteChar("H");
    ExpectScreen({}, "ESC [1, then 2 and H");
    EXPECT_EQ(Cursor(), (Position{12, 12}));
}

// What a colour command of up to eight bytes does to each attribute is
// kept by the parser where the text goes on for a while, for a few hundred
// commands; a longer one, or one past those, is worked out code by code
// each time. The same codes, written short and then padded past eight
// bytes with leading zeros (which do not change a code), must do the same
// from every attribute, at the first use of the short text and at later
// ones, and for more short texts than are kept.
TEST(AnsiParser, KeptColourCommandsDoWhatTheirCodesDo) {
    constexpr int Codes[] = {0, 1, 5, 7, 22, 30, 31, 33, 34, 37, 39, 40, 42, 44, 47, 48, 49, 99};
    const std::string longEnough(80, ' ');
    std::mt19937 random(2027);
    for (int chain = 0; chain < 1000; ++chain) {
        std::vector<int> codes(1 + random() % 3);
        for (int& code : codes) code = Codes[random() % std::size(Codes)];
        std::string shortForm, longForm;
        for (size_t i = 0; i < codes.size(); ++i) {
            const std::string separator = i == 0 ? "" : ";";
            shortForm += separator + std::string(random() % 3, '0') + std::to_string(codes[i]);
            longForm += separator + "00000000" + std::to_string(codes[i]);
        }
        shortForm += "m";
        longForm += "m";
        if (shortForm.size() > 8) continue;
        for (int step = 0; step < 256; step += chain < 50 ? 1 : 17) {
            const auto attribute = static_cast<uint8_t>(step + chain);
            Console::StartInMemory(Columns, Rows);
            SetAttribute(attribute);
            AnsiWriter::ExecuteCommand(longForm);
            const int expected = Console::TextAttribute();
            for (int use = 0; use < 2; ++use) {
                // The parser is not started again: what it keeps stays.
                Console::StartInMemory(Columns, Rows);
                SetAttribute(attribute);
                AnsiWriter::WriteText(E + "[" + shortForm + longEnough);
                ASSERT_EQ(int(Console::TextAttribute()), expected) << shortForm << " from " << int(attribute);
                ASSERT_EQ(int(Console::CellAt(1, 1).Attribute), expected) << shortForm << " from " << int(attribute);
            }
        }
    }
}

}  // namespace
