// The banner and "Done!" on a cleared 80x25 screen.
#include <gtest/gtest.h>

#include <string>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "converter/banner.h"
#include "tests/support/screen_view.h"

namespace {

// The rows are written out as numbers, so a banner line that wraps or a newline too many shows up
// as a shifted row.
TEST(Banner, FillsRowsOneToFourAndLeavesTheCursorOnRowFive) {
    for (const std::string_view first : {QuorvelBannerLine, Quorvel2BannerLine}) {
        // Screen and writer start afresh for both product lines; otherwise rows left by the first
        // banner could satisfy the checks on the second.
        Console::StartInMemory(80, 25);
        AnsiWriter::StartAgain();
        Console::ClearWindow();
        ShowBanner(first);
        EXPECT_EQ(RowText(1), std::string(8, ' ') + std::string(first));
        // Offsets count from 0, so 23 blanks put the first character in column 24.
        EXPECT_EQ(RowText(2).find_first_not_of(' '), 23u);
        EXPECT_EQ(RowText(3), std::string(79, '\xC4'));  // column 80 stays blank
        EXPECT_EQ(RowText(4), "");
        EXPECT_EQ(Console::CursorRow(), 5);
        EXPECT_EQ(Console::CursorColumn(), 1);
        EXPECT_EQ(Console::CellAt(3, 79).Attribute, 7);
    }
}

TEST(Banner, DoneStandsTwoRowsBelowTheLastAnswerWithTheCursorAfterIt) {
    Console::StartInMemory(80, 25);
    AnsiWriter::StartAgain();
    Console::MoveCursor(8, 1);  // where the last answer's new line left it
    ShowClosingMessage();
    // The message starts with a line break: from row 8 it lands on row 9, and its five characters
    // leave the cursor in column 6.
    EXPECT_EQ(RowText(8), "");
    EXPECT_EQ(RowText(9), "Done!");
    EXPECT_EQ(Console::CursorRow(), 9);
    EXPECT_EQ(Console::CursorColumn(), 6);
}

}  // namespace
