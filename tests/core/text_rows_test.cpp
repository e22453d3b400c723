// The text form of a row: the line the text display writes for every row.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/text_rows.h"

namespace {

// A row of `columns` cells: the text in `attribute`, then blanks in colour 7.
std::vector<Cell> Row(const std::string& text, uint8_t attribute = 7, int columns = 80) {
    std::vector<Cell> row(columns, Cell{' ', 7});
    for (size_t i = 0; i < text.size(); ++i) row[i] = Cell{static_cast<uint8_t>(text[i]), attribute};
    return row;
}

// The row's line without its line feed, which ends every line.
std::string Line(const std::vector<Cell>& row, bool colours) {
    std::string line;
    TextRows::AppendRow(line, row.data(), static_cast<int>(row.size()), colours);
    EXPECT_EQ(line.back(), '\n');
    line.pop_back();
    return line;
}
std::string Plain(const std::vector<Cell>& row) { return Line(row, false); }
std::string Coloured(const std::vector<Cell>& row) { return Line(row, true); }

TEST(TextRows, CutsTrailingBlanksAndTheCodesThatLookBlank) {
    using namespace std::string_literals;
    struct Case {
        std::string Cells;
        std::string Text;
    };
    for (const Case& c : {
             Case{"", ""},
             Case{"ab   ", "ab"},
             Case{"a \0\xFF \0"s, "a"},
             Case{"\0\xFF"s, ""},
             Case{"a\0b\xFF" "c"s, "a b c"},  // drawn as blanks inside the row
             Case{"  x", "  x"},
             Case{"\xB0\xB1\xB2\xDB\x03\x01\x7F\x82", "░▒▓█♥☺⌂é"},
         }) {
        EXPECT_EQ(Plain(Row(c.Cells)), c.Text) << c.Text;
    }
    // The last column counts like any other.
    EXPECT_EQ(Plain(Row(std::string(80, 'z'))), std::string(80, 'z'));
}

TEST(TextRows, ColoursAreSetWhereTheyChangeAndResetAtTheEnd) {
    std::vector<Cell> row = Row("ab", 0x07);
    row[2] = Cell{'c', 0x4F};
    row[3] = Cell{'d', 0x84};
    row[4] = Cell{' ', 0x17};  // a blank on a coloured background is part of the picture
    row[5] = Cell{0, 0x0F};    // a blank on black is cut, whatever its foreground
    EXPECT_EQ(Coloured(row), "\x1b[0;37;40mab\x1b[0;97;41mc\x1b[0;5;31;40md\x1b[0;37;44m \x1b[0m");
    EXPECT_EQ(Coloured(Row("")), "\x1b[0m");
    // Without colours the same blank is cut.
    EXPECT_EQ(Plain(row), "abcd");
}

TEST(TextRows, EveryPcColourHasItsSgrNumber) {
    const int foregrounds[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    const int backgrounds[8] = {40, 44, 42, 46, 41, 45, 43, 47};
    for (int colour = 0; colour < 16; ++colour) {
        const auto attribute = static_cast<uint8_t>(colour | (colour & 7) << 4);
        EXPECT_EQ(Coloured(Row("x", attribute)), "\x1b[0;" + std::to_string(foregrounds[colour]) + ";" +
                                                     std::to_string(backgrounds[colour & 7]) + "mx\x1b[0m")
            << colour;
    }
}

// A screen's rows at their longest (every cell a glyph of three bytes,
// with none trailing to cut) fit the plain screen's room as they are
// written, the room each is built in included: the string is never grown.
TEST(TextRows, APlainScreenFitsItsRoom) {
    for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{1, 1}, std::pair{132, 60}, std::pair{3, 2}}) {
        const std::vector<Cell> row(static_cast<size_t>(columns), Cell{0xC4, 7});  // ─, three bytes
        std::string text;
        text.reserve(TextRows::PlainScreenRoom(columns, rows));
        const size_t room = text.capacity();
        for (int i = 0; i < rows; ++i) TextRows::AppendRow(text, row.data(), columns, false);
        EXPECT_EQ(text.capacity(), room) << columns << "x" << rows;
        EXPECT_EQ(text.size(), static_cast<size_t>(rows) * (3 * columns + 1)) << columns << "x" << rows;
    }
}

// The screen's rows written at the end: up to the last that shows
// anything, blank rows above it included.
TEST(TextRows, ShownRowsEndAtTheLastRowWithText) {
    const auto screen = [](std::initializer_list<std::vector<Cell>> rows) {
        std::vector<Cell> grid;
        for (const std::vector<Cell>& row : rows) grid.insert(grid.end(), row.begin(), row.end());
        return grid;
    };
    const auto shown = [](const std::vector<Cell>& grid, bool colours) {
        return TextRows::ShownRows(grid.data(), 4, static_cast<int>(grid.size() / 4), colours);
    };
    const std::vector<Cell> blank = Row("", 7, 4);
    const std::vector<Cell> onBlue = Row(" ", 0x17, 4);
    EXPECT_EQ(shown(screen({blank, blank, blank}), false), 0);
    EXPECT_EQ(shown(screen({Row("a", 7, 4), blank, Row("\xDB", 7, 4), blank, blank}), false), 3);
    EXPECT_EQ(shown(screen({Row("a", 7, 4), onBlue, blank}), true), 2);
    EXPECT_EQ(shown(screen({Row("a", 7, 4), onBlue, blank}), false), 1);
}

}  // namespace
