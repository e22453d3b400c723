// The console on the memory display: fit rule, held-back scroll, colours,
// positioning, clearing and the line input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi/console.h"
#include "ansi/run_error.h"
#include "platform/keyboard.h"
#include "tests/support/screen_view.h"
#include "tests/support/test_key_source.h"

using Console::Omitted;
using Keyboard::Key;
using Keyboard::KeyKind;

namespace {



// Marks every row with its number so that scrolls can be counted.
void NumberRows() {
    // Rows count from 1. Each label is far shorter than an 80-column row, so numbering scrolls
    // nothing and overwrites only the first cells of a row. The cursor is left behind the last
    // label.
    for (int row = 1; row <= Console::ScreenRows(); ++row) {
        Console::MoveCursor(row, 1);
        Console::PutText("row" + std::to_string(row));
    }
}

// Gives the number of the RunError that the action raises, or 0 when it returns normally; other
// exceptions pass through to the test. The parameter is a plain function pointer, so only lambdas
// without captures can be handed in.
int RunErrorNumber(void (*action)()) {
    try {
        action();
    } catch (const RunError& error) {
        return error.Number;
    }
    return 0;
}

// Each test begins on a fresh 80 by 25 screen. Tests that loop over cases call StartInMemory again
// for each one, so that no cursor, colour or held-back scroll carries over from the case before.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { Console::StartInMemory(80, 25); }
};

TEST_F(ConsoleTest, FitRuleMovesShortTextsToTheNextRowOnly) {
    // From column 60, 21 cells are left in the row. 20 characters end at column 80; 21 fill the
    // row and move the cursor on. 30 do not fit but are no longer than a row, so they start at row
    // 6 and end before column 31. 80 do the same and fill row 6. 90 are longer than any row, so
    // they start at the cursor: 21 on row 5 and 69 on row 6.
    struct Case {
        int Length;
        Position End;
        bool StartsAtCursor;
        bool ReachesNextRow;
    };
    // At column 60 of row 5 of an 80-column window.
    for (const Case c : {Case{30, {6, 31}, false, true}, Case{90, {6, 70}, true, true},
                         Case{20, {5, 80}, true, false}, Case{21, {6, 1}, true, false},
                         Case{80, {7, 1}, false, true}}) {
        Console::StartInMemory(80, 25);
        Console::MoveCursor(5, 60);
        Console::PutText(std::string(c.Length, 'x'));
        EXPECT_EQ(Cursor(), c.End) << c.Length;
        EXPECT_EQ(Console::CellAt(5, 60).Character == 'x', c.StartsAtCursor) << c.Length;
        EXPECT_EQ(Console::CellAt(6, 1).Character == 'x', c.ReachesNextRow) << c.Length;
    }
}

TEST_F(ConsoleTest, EmptyTextChangesNothingEvenWhileAScrollIsHeldBack) {
    Console::MoveCursor(25, 80);
    Console::PutText("x");
    Console::PutText("");
    // Had the empty text carried out the pending scroll, the x would now be on row 24. RowText
    // keeps leading blanks, while the blanks after the last character are left out of what is
    // compared.
    EXPECT_EQ(RowText(25), std::string(79, ' ') + "x");
    EXPECT_TRUE(ScrollIsHeldBack());
}

TEST_F(ConsoleTest, LastCellOfAMiddleRowMovesOnAtOnce) {
    Console::MoveCursor(10, 80);
    Console::PutText("a");
    // Only the bottom row holds anything back. Here the cursor is already on row 11 before
    // NewLine, which therefore goes on to row 12 and leaves row 11 empty.
    EXPECT_EQ(Cursor(), (Position{11, 1}));
    Console::NewLine();
    EXPECT_EQ(Cursor(), (Position{12, 1}));
}

TEST_F(ConsoleTest, BottomRightCellHoldsTheScrollBack) {
    NumberRows();
    Console::MoveCursor(25, 80);
    Console::PutText("z");
    // The cursor already reports column 1 of the bottom row, as it would after the scroll,
    // although row 1 is still in place. Position alone thus cannot tell the two states apart,
    // hence the separate check for the pending scroll.
    EXPECT_EQ(Cursor(), (Position{25, 1}));
    EXPECT_EQ(RowText(1), "row1");
    EXPECT_TRUE(ScrollIsHeldBack());
}

TEST_F(ConsoleTest, HeldBackScrollIsDoneByWhatFollows) {
    struct Case {
        const char* Name;
        void (*Then)();
        std::string TopRow;  // row 1 afterwards: tells how often it scrolled
        Position End;
    };
    // A character first carries out the pending scroll and then lands in column 1. A new line
    // scrolls twice, once for the pending scroll and once for itself, so row3 is on top. Any
    // cursor move, even one with an omitted argument, drops the pending scroll, and so does
    // clearing. An omitted column keeps the reported column 1, not 80.
    const std::vector<Case> cases = {
        {"one character", [] { Console::PutText("q"); }, "row2", {25, 2}},
        {"new line", [] { Console::NewLine(); }, "row3", {25, 1}},
        {"column 1", [] { Console::MoveCursor(25, 1); }, "row1", {25, 1}},
        {"column only", [] { Console::MoveCursor(Omitted, 1); }, "row1", {25, 1}},
        {"row only", [] { Console::MoveCursor(10, Omitted); }, "row1", {10, 1}},
        {"clear", [] { Console::ClearWindow(); }, "", {1, 1}},
    };
    for (const Case& c : cases) {
        Console::StartInMemory(80, 25);
        NumberRows();
        Console::MoveCursor(25, 80);
        Console::PutText("z");
        c.Then();
        EXPECT_EQ(RowText(1), c.TopRow) << c.Name;
        EXPECT_EQ(Cursor(), c.End) << c.Name;
        EXPECT_FALSE(ScrollIsHeldBack()) << c.Name;
    }
    // The row just written stays on the screen after a move to column 1.
    Console::StartInMemory(80, 25);
    // Two characters fit exactly into columns 79 and 80, so the text stays on row 25 and leaves a
    // scroll pending, which the move to column 1 then drops.
    Console::MoveCursor(25, 79);
    Console::PutText("yz");
    Console::MoveCursor(25, 1);
    EXPECT_EQ(RowText(25), std::string(78, ' ') + "yz");
}

TEST_F(ConsoleTest, LongTextsOnTheBottomRowScrollInTheirMiddleOnly) {
    NumberRows();
    Console::MoveCursor(25, 1);
    Console::PutText(std::string(80, 'a'));
    EXPECT_EQ(RowText(1), "row1");
    EXPECT_TRUE(ScrollIsHeldBack());
    // The first cursor move in NumberRows drops the scroll still pending from the text above, so
    // the second half starts again with row1 on top.
    NumberRows();
    Console::MoveCursor(25, 1);
    // The 80 b's fill the row and leave a scroll pending; the first c carries it out, and the last
    // c leaves a new one pending. That makes one scroll done for 160 characters.
    Console::PutText(std::string(80, 'b') + std::string(80, 'c'));
    EXPECT_EQ(RowText(1), "row2");
    EXPECT_EQ(RowText(24), std::string(80, 'b'));
    EXPECT_EQ(RowText(25), std::string(80, 'c'));
    EXPECT_TRUE(ScrollIsHeldBack());
}

TEST_F(ConsoleTest, ControlCodesAreGlyphsThatMoveOneColumn) {
    Console::MoveCursor(3, 3);
    Console::PutText("\x0c\x07\x08\x09\x0a\x0d\x1b");
    // Seven codes from column 3 end before column 10. Were the line feed or the carriage return
    // obeyed, the row or the column would differ.
    EXPECT_EQ(Cursor(), (Position{3, 10}));
    EXPECT_EQ(Console::CellAt(3, 3).Character, 12);
    EXPECT_EQ(Console::CellAt(3, 9).Character, 27);
}

TEST_F(ConsoleTest, ScrolledInRowAndClearedWindowTakeTheCurrentColours) {
    Console::SetColor(14, 1);
    Console::ClearWindow();
    EXPECT_EQ(Cursor(), (Position{1, 1}));
    EXPECT_EQ(Console::CellAt(13, 40), (Console::Cell{' ', 0x1E}));
    // Only the background changes: foreground 14 stays, so the attribute goes from 0x1E to 0x4E.
    // The scroll gives the new bottom row the new attribute, while the row moved up to 24 keeps
    // the one it was cleared with.
    Console::SetColor(Omitted, 4);
    Console::MoveCursor(25, 1);
    Console::NewLine();
    EXPECT_EQ(Console::CellAt(25, 80), (Console::Cell{' ', 0x4E}));
    EXPECT_EQ(Console::CellAt(24, 80), (Console::Cell{' ', 0x1E}));
}

// Many scrolls in a row, on screens of several sizes: each row scrolls off
// once, in order, whole, and the screen keeps the last rows written, with
// the new bottom row blank. Enough rows for the screen's place in the
// console's memory to come round many times.
TEST_F(ConsoleTest, ThousandsOfScrollsKeepEveryRowInOrder) {
    struct Size {
        int Columns;
        int Rows;
    };
    for (const Size size : std::vector<Size>{{80, 25}, {10, 3}, {2, 1}, {255, 255}, {37, 7}}) {
        Console::StartInMemory(size.Columns, size.Rows, true);
        // The second term guarantees that at least a full screen scrolls off even on the tallest
        // size: 255 rows give 156 + 510 = 666 lines, of which 411 scroll off.
        const int lines = 40000 / size.Rows + 2 * size.Rows;
        // Short of the row's end, so that no row wraps.
        const auto label = [size](int line) { return std::to_string(line).substr(0, static_cast<size_t>(size.Columns - 1)); };
        for (int line = 0; line < lines; ++line) {
            // The new line comes before each text but the first, so nothing follows the last one
            // and exactly the last screenful remains: 1650 lines on 25 rows leave 1625 scrolled
            // off.
            if (line > 0) Console::NewLine();
            Console::PutText(label(line));
        }
        const int scrolled = lines - size.Rows;
        // This has to stop the test on a mismatch, because the loop below indexes the scrolled
        // rows up to this count.
        ASSERT_EQ(Console::ScrolledRows().size(), static_cast<size_t>(scrolled)) << size.Columns << "x" << size.Rows;
        ASSERT_EQ(Console::ScrolledRowCount(), static_cast<uint64_t>(scrolled));
        for (int line = 0; line < lines; ++line) {
            const std::string expected = label(line) + std::string(size.Columns - label(line).size(), ' ');
            std::string got;
            for (int column = 1; column <= size.Columns; ++column) {
                // Scrolled rows and their cells are indexed from 0, screen cells from 1. The first
                // line that has not scrolled off, number scrolled, is therefore screen row 1.
                got.push_back(static_cast<char>(line < scrolled ? Console::ScrolledRows()[line][column - 1].Character
                                                                : Console::CellAt(line - scrolled + 1, column).Character));
            }
            ASSERT_EQ(got, expected) << size.Columns << "x" << size.Rows << " line " << line;
        }
    }
}

TEST_F(ConsoleTest, ColourRules) {
    struct Case {
        Console::Optional Foreground;
        Console::Optional Background;
        uint8_t Before;
        uint8_t After;
    };
    for (const Case c : {
             // The low four bits of an attribute are the foreground, the next three the background
             // and the top bit the blink. 20 is 16 for blink plus colour 4; with background 1 kept
             // from 0x17 that makes 0x80 + 0x10 + 4 = 0x94.
             Case{20, Omitted, 0x17, 0x94},  // blinking red, background kept
             Case{Omitted, 12, 0x07, 0x47},  // only the low three bits count
             Case{Omitted, 3, 0x94, 0xB4},   // the foreground keeps blinking
             Case{7, 0, 0xFF, 0x07},
             Case{15, Omitted, 0x9C, 0x1F},  // a plain foreground ends blinking
             Case{Omitted, Omitted, 0x5A, 0x5A},
         }) {
        Console::StartInMemory(80, 25);
        SetAttribute(c.Before);
        ASSERT_EQ(Console::TextAttribute(), c.Before);
        Console::SetColor(c.Foreground, c.Background);
        EXPECT_EQ(Console::TextAttribute(), c.After);
    }
}

// The attribute taken as it is, as the ANSI writer's colours set it, is
// what SetColor of its foreground (16 up for the blink bit) and background
// makes, from any attribute before.
TEST_F(ConsoleTest, TextAttributeIsWhatSetColorMakesOfIt) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        // Attribute 0x94, for example, splits into foreground 4 + 16 = 20 and background 1. The
        // blink bit must go into the foreground, since SetColor's background reaches only three
        // bits.
        const auto foreground = static_cast<int16_t>((attribute & 0x0F) | (attribute & 0x80 ? 16 : 0));
        const auto background = static_cast<int16_t>(attribute >> 4 & 0x07);
        for (const uint8_t before : {0x00, 0x5A, 0xFF}) {
            SetAttribute(before);
            Console::SetColor(foreground, background);
            const uint8_t made = Console::TextAttribute();
            // Both ways must start from the same attribute; otherwise the second would merely
            // start from the result of the first.
            SetAttribute(before);
            Console::SetTextAttribute(static_cast<uint8_t>(attribute));
            ASSERT_EQ(int(Console::TextAttribute()), int(made)) << attribute;
        }
    }
}

TEST_F(ConsoleTest, OutOfRangeArgumentsRaiseRunError5AndChangeNothing) {
    using Action = void (*)();
    // -1 is refused as a colour, so it cannot stand for an omitted argument. Several entries pair
    // a bad value with a valid or omitted one: the valid half must not take effect either, which
    // the cursor and attribute checks below would show.
    const std::vector<Action> refused = {
        [] { Console::SetColor(32, Omitted); },
        [] { Console::SetColor(-1, Omitted); },
        [] { Console::SetColor(Omitted, 16); },
        [] { Console::SetColor(Omitted, -1); },
        [] { Console::MoveCursor(0, 5); },
        [] { Console::MoveCursor(5, 0); },
        [] { Console::MoveCursor(26, 5); },
        [] { Console::MoveCursor(5, 81); },
        [] { Console::MoveCursor(Omitted, -3); },
        [] { Console::MoveCursor(12, 100); },
    };
    for (const Action action : refused) {
        Console::StartInMemory(80, 25);
        Console::MoveCursor(3, 4);
        Console::SetColor(2, 1);
        EXPECT_EQ(RunErrorNumber(action), 5);
        EXPECT_EQ(Cursor(), (Position{3, 4}));
        EXPECT_EQ(Console::TextAttribute(), 0x12);
    }
    // The bottom-right cell itself is a valid target; 0 means that nothing was raised.
    EXPECT_EQ(RunErrorNumber([] { Console::MoveCursor(25, 80); }), 0);
}

TEST_F(ConsoleTest, FatalErrorReportIsInColour7OnANewLine) {
    Console::SetColor(12, 4);
    Console::MoveCursor(7, 30);
    // The cursor stands in the middle of row 7, so the report has to begin on row 8. The colours
    // set before would give attribute 0x4C, so a 7 shows that the report does not use them.
    ShowFatalErrorReport(RunError{53, 210});
    EXPECT_EQ(RowText(8), "Error 53 at pgm-ctr: 210");
    EXPECT_EQ(Console::CellAt(8, 1).Attribute, 7);
}

TEST_F(ConsoleTest, FirstFieldRule) {
    // Leading blanks, tabs and line feeds are skipped, and a comma ends the field. A quote counts
    // only as the field's first character: the text then runs to the closing quote, commas
    // included, or to the end of the line if there is none, and what follows the closing quote is
    // dropped. Blanks at the end of an unquoted field stay.
    struct Case {
        std::string Line;
        std::string Field;
    };
    for (const Case& c : std::vector<Case>{
             {"  C:\\DOORS\\MENU.ANS", "C:\\DOORS\\MENU.ANS"},
             {"a, b", "a"},
             {"\"a, b\"c", "a, b"},
             {"\"abc", "abc"},
             {" \t\n ", ""},
             {"", ""},
             {"name  ,rest", "name  "},
             {"\t\"\"x", ""},
             {"x\"y\",z", "x\"y\""},
         }) {
        EXPECT_EQ(Console::FirstField(c.Line), c.Field) << c.Line;
    }
}

Key Char(char c) { return Key{KeyKind::Character, static_cast<uint8_t>(c)}; }
const Key Enter{KeyKind::Enter, 13};
const Key Backspace{KeyKind::Backspace, 8};
const Key Left{KeyKind::LeftArrow, 0};
const Key Esc{KeyKind::Escape, 27};
const Key Ignored{KeyKind::Ignored, 0};

// Every byte becomes a Character key, control codes too, so a typed Ctrl-C is data here. Editing
// keys have to be added as Key values of their own kind.
std::vector<Key> Typed(const std::string& text) {
    std::vector<Key> keys;
    for (const char c : text) keys.push_back(Char(c));
    return keys;
}

// Joins key lists so that a script reads in typing order. The left list is taken by value and
// extended, which leaves the caller's list as it was.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ConsoleTest, InputFieldEditingKeys) {
    struct Case {
        const char* Name;
        std::vector<Key> Keys;
        std::string Answer;
        std::string Row;  // what the answer's row shows afterwards
    };
    // Backspace and left arrow both delete the last character, and Esc deletes all that was typed,
    // but none of them touches the prompt. The screen keeps the whole typed line even where the
    // answer is only its first field. The literal after \x03 is split because b would otherwise be
    // read as another hex digit.
    const std::vector<Case> cases = {
        {"plain", Typed("menu.ans") + std::vector{Enter}, "menu.ans", "> menu.ans"},
        {"backspace", Typed("abx") + std::vector{Backspace} + Typed("c") + std::vector{Enter}, "abc", "> abc"},
        {"left arrow", Typed("abx") + std::vector{Left, Enter}, "ab", "> ab"},
        {"nothing typed", std::vector{Backspace, Left} + Typed("x") + std::vector{Enter}, "x", "> x"},
        {"esc", Typed("junk") + std::vector{Esc} + Typed("x") + std::vector{Enter}, "x", "> x"},
        {"ctrl-c", Typed("a\x03" "b") + std::vector{Enter}, "a\x03" "b", "> a\x03" "b"},
        {"unknown keys", std::vector{Ignored} + Typed("a") + std::vector{Ignored, Enter}, "a", "> a"},
        {"first field", Typed("  one, two") + std::vector{Enter}, "one", ">   one, two"},
    };
    for (const Case& c : cases) {
        Console::StartInMemory(80, 25);
        Console::MoveCursor(5, 1);
        // The keys must be in place before InputField is called, and they end with Enter, which
        // finishes the input and moves the cursor to the next row.
        TestKeySource::StartTyped(c.Keys);
        EXPECT_EQ(Console::InputField("> "), c.Answer) << c.Name;
        EXPECT_EQ(RowText(5), c.Row) << c.Name;
        EXPECT_EQ(Cursor(), (Position{6, 1})) << c.Name;
    }
}

TEST_F(ConsoleTest, InputFieldStopsAt255Characters) {
    // 255 characters from the top-left cell fill three rows and 15 cells of the fourth. The b, c
    // and d are neither kept nor shown, and Enter still works.
    TestKeySource::StartTyped(Typed(std::string(255, 'a') + "bcd") + std::vector{Enter});
    EXPECT_EQ(Console::InputField(""), std::string(255, 'a'));
    EXPECT_EQ(RowText(4), std::string(15, 'a'));
    EXPECT_EQ(Cursor(), (Position{5, 1}));
}

TEST_F(ConsoleTest, BackspaceStepsBackOverRowEnds) {
    Console::MoveCursor(5, 77);
    // The prompt takes columns 77 and 78, a and b the last two cells, and c the first cell of row
    // 6. Deleting all three leads back across the row end to column 79, where z is then put.
    TestKeySource::StartTyped(Typed("abc") + std::vector{Backspace, Backspace, Backspace} + Typed("z") +
                            std::vector{Enter});
    EXPECT_EQ(Console::InputField("> "), "z");
    EXPECT_EQ(RowText(5), std::string(76, ' ') + "> z");
    EXPECT_EQ(RowText(6), "");
    EXPECT_EQ(Cursor(), (Position{6, 1}));
}

TEST_F(ConsoleTest, PromptEndingInTheRightCellLeavesAnEmptyRow) {
    Console::MoveCursor(5, 79);
    TestKeySource::StartTyped({Enter});
    EXPECT_EQ(Console::InputField("> "), "");
    // The prompt fills columns 79 and 80 exactly, so the cursor is on row 6 before Enter, and
    // Enter moves it on to row 7.
    EXPECT_EQ(Cursor(), (Position{7, 1}));
}

TEST_F(ConsoleTest, BackspaceWhileAScrollIsHeldBackBlanksTheLastCellWithoutScrolling) {
    NumberRows();
    Console::MoveCursor(25, 78);
    TestKeySource::StartTyped(Typed("x") + std::vector{Backspace, Enter});
    EXPECT_EQ(Console::InputField("> "), "");
    // Only Enter's new line scrolled.
    EXPECT_EQ(RowText(1), "row2");
    // The prompt starts at column 78 and the x went into column 80, which left a scroll pending.
    // Backspace dropped it, so the old row 25 has moved up by one row only: row25 and 72 blanks
    // put the > back in column 78.
    EXPECT_EQ(RowText(24), "row25" + std::string(72, ' ') + ">");
    EXPECT_EQ(Cursor(), (Position{25, 1}));
}

TEST_F(ConsoleTest, BackspaceIsIgnoredInTheTopLeftCell) {
    Console::StartInMemory(4, 2);
    // "abcd" scrolls away when "i" is echoed; six Backspaces then reach the
    // top-left cell with "abcd" still typed, and the sixth is ignored.
    TestKeySource::StartTyped(Typed("abcdefghi") + std::vector<Key>(6, Backspace) + std::vector{Enter});
    // After the i, the rows show efgh and i. Five Backspaces delete i, h, g, f and e; had the
    // sixth not been ignored, the answer would be abc, with a deleted character that is no longer
    // on the screen.
    EXPECT_EQ(Console::InputField(""), "abcd");
    EXPECT_EQ(RowText(1), "");
}

}  // namespace
