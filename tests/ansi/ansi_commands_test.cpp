// The command executor on an 80x25 memory console: each command text with
// the cursor and colours before and after, and the cells it blanks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "tests/support/screen_view.h"

namespace {

// Each case runs against a screen filled with known text, so a command that should change nothing
// is checked as strictly as one that moves or blanks. Every test but the last goes through
// RunCases, which restarts console and writer, fills the screen, places cursor and attribute,
// executes the commands and compares. The last test has its own loop, because the cursor move in
// RunCases would end the state it is about. Console and writer keep their state between calls, so
// the order of these steps matters.
constexpr int Rows = 25;
constexpr int Columns = 80;
constexpr uint8_t PatternAttribute = 0x07;

// Every row differs from its neighbours, so a scroll shows.
char PatternAt(int row, int column) { return static_cast<char>('a' + (row * 3 + column) % 26); }

std::string PatternRow(int row) {
    std::string text;
    // Row 1 starts at 'a' + 4, 'e', and row 2 three letters on, at 'h'. As 3 and 26 share no
    // factor, a row's text comes back only 26 rows later, so no two of the 25 rows are alike.
    for (int column = 1; column <= Columns; ++column) text.push_back(PatternAt(row, column));
    return text;
}

void FillWithPattern() {
    for (int row = 1; row <= Rows; ++row) {
        // Each row is placed explicitly, so it does not matter where a full row leaves the cursor.
        // After the last row nothing moves it, and a scroll stays held back.
        Console::MoveCursor(row, 1);
        Console::PutText(PatternRow(row));
    }
}

// Cells from `From` to the right edge of `Row` are expected blank; a Row of
// -1 stands for the whole window, 0 for no cell.
struct Blanked {
    int Row;
    int From;
};
constexpr Blanked NoCell{0, 0};
constexpr Blanked WholeWindow{-1, 1};

bool IsBlanked(Blanked blanked, int row, int column) {
    // Rows count from 1, so a Row of 0 never matches. {10, 75} covers columns 75 to 80 of row 10;
    // with -1, From is not looked at.
    return blanked.Row == -1 || (blanked.Row == row && column >= blanked.From);
}

// The first few cells that differ from the pattern with `blanked` blank in
// `attribute`; `shift` is how many rows the pattern has scrolled up.
std::string ScreenMismatches(Blanked blanked, uint8_t attribute, int shift = 0) {
    std::ostringstream out;
    int reported = 0;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            // With a shift of 1, row 24 must show the pattern's row 25, and row 25, which has no
            // pattern row left, must be blank.
            const bool blank = IsBlanked(blanked, row, column) || row + shift > Rows;
            const Console::Cell expected =
                blank ? Console::Cell{' ', attribute}
                      : Console::Cell{static_cast<uint8_t>(PatternAt(row + shift, column)), PatternAttribute};
            const Console::Cell actual = Console::CellAt(row, column);
            // The count goes up only on a mismatch, so at most five cells are listed; an empty
            // result means the whole screen matches.
            if (actual != expected && reported++ < 5) {
                out << "(" << row << "," << column << ") has '" << actual.Character << "'/" << int(actual.Attribute)
                    << " ";
            }
        }
    }
    return out.str();
}

struct Case {
    std::vector<std::string_view> Commands;
    Position Start;
    Position End;
    uint8_t StartAttribute = 0x07;
    uint8_t EndAttribute = 0x07;
    // Blanked cells are expected in EndAttribute, not in PatternAttribute.
    Blanked Blank = NoCell;
};

const Position Here{10, 40};

std::string Describe(const Case& c) {
    std::string text;
    for (const std::string_view command : c.Commands) text += "[" + std::string(command) + "]";
    std::ostringstream out;
    out << text << " from " << c.Start;
    return out.str();
}

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Console::StartInMemory(Columns, Rows);
        AnsiWriter::StartAgain();
        // The fill must come before SetAttribute, since ScreenMismatches expects the pattern in
        // 0x07. The cursor move after it also ends the scroll that the full bottom row holds back.
        FillWithPattern();
        Console::MoveCursor(c.Start.Row, c.Start.Column);
        SetAttribute(c.StartAttribute);
        for (const std::string_view command : c.Commands) AnsiWriter::ExecuteCommand(command);
        EXPECT_EQ(Cursor(), c.End) << Describe(c);
        EXPECT_EQ(int(Console::TextAttribute()), int(c.EndAttribute)) << Describe(c);
        EXPECT_EQ(ScreenMismatches(c.Blank, c.EndAttribute), "") << Describe(c);
        EXPECT_FALSE(ScrollIsHeldBack()) << Describe(c);
    }
}

// A row or column that is zero, empty or outside the window cancels the whole move; nothing is
// clipped. A column left out altogether takes the row's number, so "10H" goes to {10, 10} and
// "26H" nowhere. 65616 is 65536 + 80, which would be column 80 if it wrapped round.
TEST(AnsiCommands, CursorPosition) {
    RunCases({
        {{"H"}, Here, Here},
        {{";5H"}, Here, Here},
        {{"5;H"}, Here, Here},
        {{"0;5H"}, Here, Here},
        {{"0H"}, Here, Here},
        {{"26;1H"}, Here, Here},
        {{"5;81H"}, Here, Here},
        {{"26H"}, Here, Here},
        {{"1;1H"}, Here, {1, 1}},
        {{"25;80H"}, Here, {25, 80}},
        {{"3;4f"}, Here, {3, 4}},
        {{"10H"}, {3, 3}, {10, 10}},
        {{"25f"}, Here, {25, 25}},
        {{"007;012H"}, Here, {7, 12}},
        {{"5;10;20H"}, Here, {5, 10}},
        {{"5;5;7H"}, Here, {5, 5}},
        {{"5?;7H"}, Here, {5, 7}},
        {{"?5;7H"}, Here, Here},
        {{"99999;99999H"}, Here, Here},
        {{"65537;1H"}, Here, Here},  // would be row 1 if it wrapped round
        {{"1;65616H"}, Here, Here},
    });
}

// Counts are clipped at the edges: "5C" from column 78 stops at 80. No digits or "00" moves by
// one, but a single "0" does not move at all.
TEST(AnsiCommands, CursorMovement) {
    RunCases({
        {{"A"}, Here, {9, 40}},
        {{"A"}, {1, 40}, {1, 40}},
        {{"5A"}, {3, 40}, {1, 40}},
        {{"00A"}, Here, {9, 40}},
        {{"?A"}, Here, {9, 40}},
        {{"0A"}, Here, Here},
        {{"0A"}, {1, 40}, {1, 40}},
        {{"3;4A"}, Here, {7, 40}},
        {{"99999A"}, Here, {1, 40}},
        {{"65535A"}, Here, {1, 40}},
        {{"B"}, Here, {11, 40}},
        {{"B"}, {25, 40}, {25, 40}},
        {{"30B"}, {20, 40}, {25, 40}},
        {{"0B"}, Here, Here},
        {{"65535B"}, Here, {25, 40}},
        {{"C"}, Here, {10, 41}},
        {{"C"}, {10, 80}, {10, 80}},
        {{"5C"}, {10, 78}, {10, 80}},
        {{"=C"}, Here, {10, 41}},
        {{"0C"}, Here, Here},
        {{"99999C"}, Here, {10, 80}},
        {{"D"}, Here, {10, 39}},
        {{"D"}, {10, 1}, {10, 1}},
        {{"50D"}, Here, {10, 1}},
        {{"00D"}, Here, {10, 39}},
        {{"0D"}, Here, Here},
        {{"0D"}, {10, 1}, {10, 1}},
    });
}

// There is one saved position: a later save replaces it, and restoring does not use it up.
// Parameters before either letter are ignored.
TEST(AnsiCommands, SaveAndRestore) {
    const Position saved{12, 40};
    RunCases({
        {{"u"}, Here, Here},
        {{"s", "1;1H", "u"}, saved, saved},
        {{"s", "1;1H", "u", "5;5H", "u"}, saved, saved},
        {{"5s", "1;1H", "u"}, saved, saved},
        {{"s", "1;1H", "3;7u"}, saved, saved},
        {{"s", "20;20H", "s", "1;1H", "u"}, saved, {20, 20}},
    });
}

// The parameter counts as text, not as a number: "02J" does nothing, though leading zeros are
// accepted in "007;012H".
TEST(AnsiCommands, ClearOnlyFor2J) {
    RunCases({
        {{"2J"}, Here, {1, 1}, 0x1E, 0x1E, WholeWindow},
        {{"J"}, Here, Here, 0x1E, 0x1E},
        {{"0J"}, Here, Here, 0x1E, 0x1E},
        {{"1J"}, Here, Here, 0x1E, 0x1E},
        {{"02J"}, Here, Here, 0x1E, 0x1E},
        {{"2;J"}, Here, Here, 0x1E, 0x1E},
        {{"?2J"}, Here, Here, 0x1E, 0x1E},
    });
}

// The cursor's own cell is blanked too, so at column 80 exactly one cell changes, and the cursor
// stays where it was.
TEST(AnsiCommands, EraseToEndOfRowOnlyForK) {
    RunCases({
        {{"K"}, {10, 75}, {10, 75}, 0x1E, 0x1E, {10, 75}},
        {{"K"}, {10, 80}, {10, 80}, 0x1E, 0x1E, {10, 80}},
        {{"K"}, {10, 1}, {10, 1}, 0x1E, 0x1E, {10, 1}},
        {{"K"}, {25, 80}, {25, 80}, 0x1E, 0x1E, {25, 80}},  // no scroll
        {{"K"}, {25, 1}, {25, 1}, 0x1E, 0x1E, {25, 1}},
        {{"0K"}, Here, Here, 0x1E, 0x1E},
        {{"1K"}, Here, Here, 0x1E, 0x1E},
        {{"2K"}, Here, Here, 0x1E, 0x1E},
        {{"?K"}, Here, Here, 0x1E, 0x1E},
    });
}

// Codes work from left to right on the attribute's bits: 1 adds 0x08, 5 adds 0x80, and an empty
// code resets to 0x07 as 0 does. A foreground colour keeps brightness, so "34m" after "1m" gives
// 0x09. 65567 is 65536 + 31 and would turn the text red if it wrapped round.
TEST(AnsiCommands, Colours) {
    RunCases({
        {{"m"}, Here, Here, 0x1E, 0x07},
        {{";m"}, Here, Here, 0x1E, 0x07},
        {{"0;44m"}, Here, Here, 0x1E, 0x17},
        {{"40m"}, Here, Here, 0x1E, 0x0E},
        {{"31;m"}, Here, Here, 0x1E, 0x07},
        {{"44;31m"}, Here, Here, 0x07, 0x14},
        {{"47;30m"}, Here, Here, 0x07, 0x70},
        {{"1;1;31m"}, Here, Here, 0x07, 0x0C},
        {{"0;0;1m"}, Here, Here, 0x1E, 0x0F},
        {{"031m"}, Here, Here, 0x07, 0x04},
        {{"31?m"}, Here, Here, 0x07, 0x04},
        {{"?31m"}, Here, Here, 0x1E, 0x07},  // no leading digit: code 0
        {{"1;31m"}, Here, Here, 0x07, 0x0C},
        {{"31;1m"}, Here, Here, 0x07, 0x0C},
        {{"1m", "34m"}, Here, Here, 0x07, 0x09},
        {{"1;37m"}, Here, Here, 0x07, 0x0F},
        {{"1;37m", "34m"}, Here, Here, 0x07, 0x09},
        {{"1m"}, Here, Here, 0x0C, 0x0C},
        {{"30m"}, Here, Here, 0x0C, 0x08},
        {{"5m"}, Here, Here, 0x07, 0x87},
        {{"5m"}, Here, Here, 0x1C, 0x9C},
        {{"31;5m"}, Here, Here, 0x07, 0x84},
        {{"5;31m"}, Here, Here, 0x07, 0x04},  // the colour ends the blinking
        {{"65567m"}, Here, Here, 0x07, 0x07},
        {{"32767m"}, Here, Here, 0x07, 0x07},
    });
    std::vector<Case> changingNothing;
    for (const std::string_view code : {"39m", "49m", "7m", "22m", "2m", "4m", "8m", "38m", "48m", "29m"}) {
        // 0x9E has blinking, a background and brightness set, so a code that reset one of them
        // would show: clearing brightness alone would give 0x96.
        changingNothing.push_back({{code}, Here, Here, 0x9E, 0x9E});
    }
    RunCases(changingNothing);
}

// Letters are case-sensitive, as "a", "k" and "2j" show. An empty command and one with no final
// letter must be harmless too.
TEST(AnsiCommands, OtherLettersDoNothing) {
    std::vector<Case> cases;
    for (const std::string_view command :
         {"h", "S", "U", "F", "M", "E", "G", "a", "j", "k", "?7h", "1;1h", "2j", "5;5F", "5", "", ";"}) {
        cases.push_back({{command}, Here, Here, 0x1E, 0x1E});
    }
    RunCases(cases);
}

// The bottom row has just been written to its last cell, so a scroll is
// held back and the cursor reads as column 1 of the bottom row.
TEST(AnsiCommands, WhileAScrollIsHeldBack) {
    struct HeldCase {
        std::string_view Command;
        Position End;
        bool Scrolled;
    };
    Console::StartInMemory(Columns, Rows);
    FillWithPattern();
    // Checks that the fill alone really holds a scroll back; without that the cases below would
    // test nothing.
    ASSERT_TRUE(ScrollIsHeldBack());
    for (const HeldCase c : {
             HeldCase{"K", {25, 1}, true},  // the blanks do the scroll, then blank the new row
             HeldCase{"A", {24, 1}, false},
             HeldCase{"B", {25, 1}, false},
             HeldCase{"3C", {25, 4}, false},
             HeldCase{"D", {25, 1}, false},
         }) {
        Console::StartInMemory(Columns, Rows);
        AnsiWriter::StartAgain();
        // No cursor move follows the fill here, so the command itself meets the held-back scroll.
        FillWithPattern();
        SetAttribute(0x1E);
        AnsiWriter::ExecuteCommand(c.Command);
        EXPECT_EQ(Cursor(), c.End) << c.Command;
        // For "K" the shift of 1 already makes the bottom row blank in 0x1E, so NoCell is enough.
        // The other commands move from column 1 of row 25, as "3C" to column 4, and the held-back
        // scroll never happens.
        EXPECT_EQ(ScreenMismatches(NoCell, 0x1E, c.Scrolled ? 1 : 0), "") << c.Command;
        EXPECT_FALSE(ScrollIsHeldBack()) << c.Command;
    }
}

}  // namespace
