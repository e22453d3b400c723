// The parser alone, linked with an executor that only records what it is
// handed; what is written shows on the 80x25 memory console.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "tests/support/screen_view.h"

using AnsiWriter::ParserState;

namespace {

// Feeds text to the parser and checks three things: which commands it hands over, which characters
// it writes as plain text, and the state it ends in. The ExecuteCommand defined here takes the
// place of the real executor and appends to Handed and StatesWhenHanded, which StartAt empties
// before each case. Since no command is carried out, the cursor moves only through written text
// and the control characters CR, LF and BS.
std::vector<std::string> Handed;
std::vector<ParserState> StatesWhenHanded;

}  // namespace

// Stands outside the unnamed namespace because the parser's calls must link to it; linking the
// real executor as well would define the function twice. The text is copied into a string, so the
// record does not depend on the view staying valid after the call.
void AnsiWriter::ExecuteCommand(std::string_view command) {
    Handed.emplace_back(command);
    StatesWhenHanded.push_back(CurrentState());
}

namespace {

constexpr int Rows = 25;
constexpr int Columns = 80;
// Kept apart from what follows it: in a single literal, a digit after \x1b, as in ESC 5, would be
// read as part of the hex code.
const std::string E = "\x1b";

void StartAt(Position start) {
    Console::StartInMemory(Columns, Rows);
    AnsiWriter::ResetParser();
    Handed.clear();
    StatesWhenHanded.clear();
    Console::MoveCursor(start.Row, start.Column);
}

using Screen = std::vector<std::pair<int, std::string>>;  // rows written; all others stay empty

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
    std::vector<std::string> Commands;
    Screen Written;
    Position End;
    ParserState EndState = ParserState::Normal;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        StartAt(c.Start);
        for (const std::string& piece : c.Pieces) AnsiWriter::WriteText(piece);
        EXPECT_EQ(Handed, c.Commands) << c.Name;
        ExpectScreen(c.Written, c.Name);
        EXPECT_EQ(Cursor(), c.End) << c.Name;
        EXPECT_EQ(AnsiWriter::CurrentState(), c.EndState) << c.Name;
        // The parser must be back to Normal before it calls the executor, not only afterwards.
        for (const ParserState state : StatesWhenHanded) EXPECT_EQ(state, ParserState::Normal) << c.Name;
    }
}

const Position Home{1, 1};

// A command is handed over without ESC [ but with its final letter. Of two ESCs the first is
// written as a character and the second starts the sequence. In the last case 5C is only recorded,
// so b lands right after a, in column 2.
TEST(AnsiParser, SequencesHandedOver) {
    RunCases({
        {"H alone", {E + "[H"}, Home, {"H"}, {}, Home},
        {"m alone", {E + "[m"}, Home, {"m"}, {}, Home},
        {"parameters", {E + "[1;33m"}, Home, {"1;33m"}, {}, Home},
        {"question mark", {E + "[?7h"}, Home, {"?7h"}, {}, Home},
        {"equals sign", {E + "[=3h"}, Home, {"=3h"}, {}, Home},
        {"first and last letters", {E + "[A" + E + "[Z" + E + "[a" + E + "[9z"}, Home, {"A", "Z", "a", "9z"}, {}, Home},
        {"ESC ESC", {E + E + "[2J"}, Home, {"2J"}, {{1, E}}, {1, 2}},
        {"text around", {"a" + E + "[5Cb"}, Home, {"5C"}, {{1, "ab"}}, {1, 3}},
    });
}

// The character that breaks a sequence is written along with the held ones, and an ESC after the
// bracket starts no new sequence. The characters tried lie right beside the accepted ones: @
// before A, [ after Z, ` before a, { after z, and the colon between 9 and the semicolon.
TEST(AnsiParser, BrokenOffSequencesAreText) {
    RunCases({
        {"ESC X", {E + "X"}, Home, {}, {{1, E + "X"}}, {1, 3}},
        {"ESC 5", {E + "5"}, Home, {}, {{1, E + "5"}}, {1, 3}},
        {"ESC high code", {E + "\x9b"}, Home, {}, {{1, E + "\x9b"}}, {1, 3}},
        {"ESC [ ESC", {E + "[" + E + "[1m"}, Home, {}, {{1, E + "[" + E + "[1m"}}, {1, 7}},
        {"ESC in parameters", {E + "[1" + E + "[m"}, Home, {}, {{1, E + "[1" + E + "[m"}}, {1, 7}},
        {"bang", {E + "[12!H34"}, Home, {}, {{1, E + "[12!H34"}}, {1, 9}},
        {"colon", {E + "[3:4m"}, Home, {}, {{1, E + "[3:4m"}}, {1, 7}},
        {"less than", {E + "[<5h"}, Home, {}, {{1, E + "[<5h"}}, {1, 6}},
        {"greater than", {E + "[1>h"}, Home, {}, {{1, E + "[1>h"}}, {1, 6}},
        {"at sign", {E + "[@" + E + "[1@"}, Home, {}, {{1, E + "[@" + E + "[1@"}}, {1, 8}},
        {"left bracket", {E + "[[" + E + "[1["}, Home, {}, {{1, E + "[[" + E + "[1["}}, {1, 8}},
        {"grave accent", {E + "[`" + E + "[2`"}, Home, {}, {{1, E + "[`" + E + "[2`"}}, {1, 8}},
        {"left brace", {E + "[{" + E + "[3{"}, Home, {}, {{1, E + "[{" + E + "[3{"}}, {1, 8}},
        {"codes from 128", {E + "[\x80" + E + "[1\xff"}, Home, {}, {{1, E + "[\x80" + E + "[1\xff"}}, {1, 8}},
        {"plain text", {"ab[1z\x80\xff"}, Home, {}, {{1, "ab[1z\x80\xff"}}, {1, 8}},
    });
}

TEST(AnsiParser, BrokenOffPieceIsWrittenWhole) {
    // The blanks left of the text are part of what RowText returns, so the expected row needs
    // them.
    const std::string spaces79(79, ' ');
    RunCases({
        // Three cells are left in the row: the five-character piece goes to the next row as a whole.
        {"bang at column 78", {E + "[12!"}, {1, 78}, {}, {{2, E + "[12!"}}, {2, 6}},
        {"ESC X at column 80", {E + "X"}, {1, 80}, {}, {{2, E + "X"}}, {2, 3}},
        // The first of two ESCs is written alone.
        {"ESC ESC at column 80", {E + E + "[m"}, {1, 80}, {"m"}, {{1, spaces79 + E}}, {2, 1}},
    });
}

// ESC [ and 254 digits make 256 held characters, and a final letter may still follow. One more
// digit or semicolon breaks the sequence off: 257 characters fill three rows of 80 and 17 cells of
// row 4, the m takes column 18, and the cursor ends in column 19.
TEST(AnsiParser, PendingSequenceHoldsAt256Characters) {
    const std::string ones254(254, '1');
    const std::string ones255(255, '1');
    // 257 characters broken off (longer than a row, so written where the
    // cursor is), then the m as text.
    const Screen brokenOff = {{1, E + "[" + std::string(78, '1')},
                              {2, std::string(80, '1')},
                              {3, std::string(80, '1')},
                              {4, std::string(17, '1') + "m"}};
    RunCases({
        {"256 collected, final letter", {E + "[" + ones254 + "m"}, Home, {ones254 + "m"}, {}, Home},
        {"256 collected, still pending", {E + "[" + ones254}, Home, {}, {}, Home, ParserState::Parameters},
        {"one more digit", {E + "[" + ones255 + "m"}, Home, {}, brokenOff, {4, 19}},
        {"one more semicolon",
         {E + "[" + ones254 + ";"},
         Home,
         {},
         {{1, E + "[" + std::string(78, '1')}, {2, std::string(80, '1')}, {3, std::string(80, '1')}, {4, std::string(16, '1') + ";"}},
         {4, 18}},
    });
}

// CR, LF and BS act at once and leave the sequence intact, so 1, CR, 2m hands over 12m. A full
// middle row has already moved the cursor down, so CR LF ends two rows below it; a full bottom row
// scrolls only once. BS does not cancel a held-back scroll: the y after it still pushes q up to
// row 24.
TEST(AnsiParser, CursorControlsActInEveryState) {
    const std::string xs(80, 'x');
    RunCases({
        {"CR in parameters", {E + "[1\r2m"}, {1, 10}, {"12m"}, {}, Home},
        {"CR in escape", {E + "\r[m"}, {1, 10}, {"m"}, {}, Home},
        {"LF in bracket", {E + "[\n5m"}, {3, 10}, {"5m"}, {}, {4, 10}},
        {"BS in escape", {E + "\b[m"}, {3, 10}, {"m"}, {}, {3, 9}},
        {"unfinished", {E + "[\b"}, {3, 10}, {}, {}, {3, 9}, ParserState::Bracket},
        {"LF keeps the column", {"\n"}, {10, 40}, {}, {}, {11, 40}},
        {"LF on the bottom row scrolls", {"ab\n"}, {25, 1}, {}, {{24, "ab"}}, {25, 3}},
        {"CR LF", {"\r\n"}, {10, 40}, {}, {}, {11, 1}},
        {"full middle row, CR LF", {xs + "\r\n"}, {5, 1}, {}, {{5, xs}}, {7, 1}},
        {"full bottom row, CR LF", {xs + "\r\n"}, {25, 1}, {}, {{24, xs}}, {25, 1}},
        {"BS does not erase", {"ab\b\bX"}, {3, 1}, {}, {{3, "Xb"}}, {3, 2}},
        {"BS in column 1", {"\bz"}, {3, 1}, {}, {{3, "z"}}, {3, 2}},
        {"BS never goes up", {"q\b"}, {3, 80}, {}, {{3, std::string(79, ' ') + "q"}}, {4, 1}},
        {"BS while a scroll is held back", {"q\by"}, {25, 80}, {}, {{24, std::string(79, ' ') + "q"}, {25, "y"}}, {25, 2}},
    });
}

TEST(AnsiParser, SequenceSplitAtAnyPoint) {
    const std::string sequence = E + "[1;33m";
    std::vector<Case> cases;
    // The end is included, so the first and last splits pass an empty piece.
    for (size_t split = 0; split <= sequence.size(); ++split) {
        cases.push_back({"split at " + std::to_string(split),
                         {sequence.substr(0, split), sequence.substr(split)},
                         {2, 5},
                         {"1;33m"},
                         {},
                         {2, 5}});
    }
    std::vector<std::string> single;
    for (const char c : sequence) single.emplace_back(1, c);
    cases.push_back({"one character a call", single, {2, 5}, {"1;33m"}, {}, {2, 5}});
    RunCases(cases);
}

TEST(AnsiParser, UnfinishedSequenceWaitsForTheNextCall) {
    RunCases({
        {"ESC", {E}, Home, {}, {}, Home, ParserState::Escape},
        {"ESC [", {E + "["}, Home, {}, {}, Home, ParserState::Bracket},
        {"ESC [ and an empty text", {E + "[", ""}, Home, {}, {}, Home, ParserState::Bracket},
        {"ESC [ 12", {E + "[12"}, Home, {}, {}, Home, ParserState::Parameters},
    });
    StartAt(Home);
    AnsiWriter::WriteText(E + "[1");
    EXPECT_EQ(AnsiWriter::PendingText(), E + "[1");
    // Both forms of WriteChar carry on the sequence that WriteText began, and an empty text leaves
    // it as it is.
    AnsiWriter::WriteChar(std::string_view());
    AnsiWriter::WriteChar("2");
    AnsiWriter::WriteChar('H');
    EXPECT_EQ(Handed, std::vector<std::string>{"12H"});
    EXPECT_EQ(AnsiWriter::PendingText(), "");
}

}  // namespace
