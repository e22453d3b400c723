// The whole writer: a small ANSI screen of our own drawn cell for cell, and
// random input that must never make the writer fail or leave the window.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "ansi/run_error.h"
#include "tests/support/screen_view.h"

namespace {

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ANSI_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The expected screen: its characters, rows with trailing blanks cut, and
// its colours, one legend letter a cell after a first line of letter and
// attribute pairs; the first letter is the colour of cells left out.
struct ExpectedScreen {
    std::vector<std::string> Characters;
    std::vector<std::string> Colours;
    std::map<char, int> Legend;
    char Default = 0;

    char CharacterAt(int row, int column) const {
        const std::string& line = Characters.at(row - 1);
        return column <= static_cast<int>(line.size()) ? line[column - 1] : ' ';
    }
    int AttributeAt(int row, int column) const {
        const std::string& line = Colours.at(row - 1);
        return Legend.at(column <= static_cast<int>(line.size()) ? line[column - 1] : Default);
    }
};

ExpectedScreen ReadExpectedScreen(const std::string& name) {
    ExpectedScreen screen;
    screen.Characters = Lines(ReadFixture(name + ".chars"));
    const std::vector<std::string> colours = Lines(ReadFixture(name + ".colours"));
    std::istringstream legend(colours.at(0));
    std::string letter;
    std::string hex;
    while (legend >> letter >> hex) {
        if (screen.Default == 0) screen.Default = letter[0];
        screen.Legend[letter[0]] = std::stoi(hex, nullptr, 16);
    }
    screen.Colours.assign(colours.begin() + 1, colours.end());
    return screen;
}

std::string Mismatches(const ExpectedScreen& expected) {
    std::ostringstream out;
    int reported = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const Console::Cell cell = Console::CellAt(row, column);
            const bool same = cell.Character == static_cast<uint8_t>(expected.CharacterAt(row, column)) &&
                              cell.Attribute == expected.AttributeAt(row, column);
            if (!same && reported++ < 8) {
                out << "(" << row << "," << column << ") '" << cell.Character << "' " << std::hex
                    << int(cell.Attribute) << std::dec << "; ";
            }
        }
    }
    return out.str();
}

TEST(AnsiScreen, FixtureIsDrawnCellForCell) {
    const std::string ans = ReadFixture("screen.ans");
    ASSERT_FALSE(ans.empty());
    const ExpectedScreen expected = ReadExpectedScreen("screen");
    ASSERT_EQ(expected.Characters.size(), 25u);
    ASSERT_EQ(expected.Colours.size(), 25u);
    // The same screen whether the file comes in one piece or byte by byte.
    for (const size_t pieceLength : {ans.size(), size_t{1}, size_t{7}}) {
        Console::StartInMemory(80, 25);
        AnsiWriter::StartAgain();
        for (size_t at = 0; at < ans.size(); at += pieceLength) AnsiWriter::WriteText(ans.substr(at, pieceLength));
        EXPECT_EQ(Mismatches(expected), "") << "pieces of " << pieceLength;
        EXPECT_EQ(Cursor(), (Position{25, 1})) << "pieces of " << pieceLength;
        // Nothing is left pending: a character after the file is shown at once.
        AnsiWriter::WriteText("Z");
        EXPECT_EQ(Console::CellAt(25, 1).Character, 'Z') << "pieces of " << pieceLength;
    }
}

// What the writer has collected of a sequence shows nothing and moves
// nothing, in one call or a byte a call, wherever the cursor stands (a
// scroll held back at the bottom right included), until a character
// breaks it off: then it is shown whole, as text.
TEST(AnsiScreen, PendingSequenceIsNeverShown) {
    const std::vector<std::string> pendings = {"\x1b",    "\x1b[",   "\x1b[1;",
                                               "\x1b[=5", "\x1b[?7", "\x1b[" + std::string(254, '1')};
    for (const std::string& pending : pendings) {
        for (const bool heldBack : {false, true}) {
            for (const bool whole : {true, false}) {
                const std::string name = ::testing::PrintToString(pending) + (heldBack ? " at the bottom right" : "") +
                                         (whole ? "" : ", a byte a call");
                Console::StartInMemory(80, 25, true);
                AnsiWriter::StartAgain();
                if (heldBack) {
                    Console::MoveCursor(25, 80);
                    AnsiWriter::WriteText("x");
                } else {
                    Console::MoveCursor(10, 40);
                }
                const Seen before = SeenNow();
                if (whole) {
                    AnsiWriter::WriteText(pending);
                } else {
                    for (const char c : pending) AnsiWriter::WriteChar(std::string_view(&c, 1));
                }
                EXPECT_TRUE(SeenNow() == before) << name;
                AnsiWriter::WriteText(std::string(1, Closing));
                if (!heldBack && pending.size() < 40) {
                    EXPECT_EQ(RowText(10), std::string(39, ' ') + pending + Closing) << name;
                } else {
                    EXPECT_FALSE(SeenNow() == before) << name;
                }
            }
        }
    }
}

// Bytes that make up sequences come often, so that commands with odd
// parameters are executed, not only broken off.
std::string RandomText(std::mt19937& random, size_t length) {
    static const std::string busy = "\x1b\x1b[[[0123456789;;;?=:<>ABCDHfJKmsuhz\r\n\b";
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<size_t> busyByte(0, busy.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text.push_back(random() % 3 == 0 ? static_cast<char>(anyByte(random)) : busy[busyByte(random)]);
    }
    return text;
}

struct ScreenSize {
    int Columns;
    int Rows;
};

// The ways a text can reach the writer.
enum class Way { ByteByByte, Whole, InPieces };

// What the text shows on a screen of `size`, given to the writer one way
// (in pieces, one from each of `cuts` on), once the closing character has
// shown whatever it leaves pending, the rows that scroll off included.
Seen Drawn(std::string_view text, Way way, ScreenSize size = {20, 4}, const std::vector<size_t>& cuts = {}) {
    Console::StartInMemory(size.Columns, size.Rows, true);
    AnsiWriter::StartAgain();
    switch (way) {
    case Way::ByteByByte:
        for (const char c : text) AnsiWriter::WriteChar(std::string_view(&c, 1));
        break;
    case Way::Whole:
        AnsiWriter::WriteText(text);
        break;
    case Way::InPieces:
        for (size_t i = 0; i < cuts.size(); ++i) {
            const size_t end = i + 1 < cuts.size() ? cuts[i + 1] : text.size();
            AnsiWriter::WriteText(text.substr(cuts[i], end - cuts[i]));
        }
        break;
    }
    AnsiWriter::WriteText(std::string(1, Closing));
    return SeenNow();
}

// Random pieces never make the writer fail or leave the window, and show
// what the same bytes do one at a time once the closing character has
// shown whatever is still pending.
TEST(AnsiScreen, RandomInputNeverFailsAndStaysInTheWindow) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pieceLength(0, 60);
    for (const ScreenSize size : {ScreenSize{80, 25}, ScreenSize{40, 25}, ScreenSize{1, 1}, ScreenSize{3, 2}}) {
        std::vector<std::string> pieces;
        for (int piece = 0; piece < 3000; ++piece) pieces.push_back(RandomText(random, pieceLength(random)));
        Console::StartInMemory(size.Columns, size.Rows, true);
        AnsiWriter::StartAgain();
        for (size_t piece = 0; piece < pieces.size(); ++piece) {
            try {
                AnsiWriter::WriteText(pieces[piece]);
            } catch (const RunError& error) {
                FAIL() << "RunError " << error.Number << " on a " << size.Columns << "x" << size.Rows
                       << " screen, piece " << piece;
            }
            const Position cursor = Cursor();
            ASSERT_TRUE(cursor.Row >= 1 && cursor.Row <= size.Rows && cursor.Column >= 1 &&
                        cursor.Column <= size.Columns)
                << cursor << " on a " << size.Columns << "x" << size.Rows << " screen, piece " << piece;
        }
        AnsiWriter::WriteText(std::string(1, Closing));
        const Seen inPieces = SeenNow();
        std::string text;
        for (const std::string& piece : pieces) text += piece;
        EXPECT_TRUE(Drawn(text, Way::ByteByByte, size) == inPieces)
            << "on a " << size.Columns << "x" << size.Rows << " screen";
    }
}

// The text in one WriteText, where runs of ordinary characters are found
// eight bytes at a time and whole sequences handed over at once, draws
// exactly what its bytes do one WriteChar at a time: every low byte at
// every place in a run, and sequences whole, cut short, broken off, or
// with cursor controls inside.
TEST(AnsiScreen, OneCallDrawsWhatTheBytesDoOneAtATime) {
    std::vector<std::string> texts;
    for (int low = 0; low < 32; ++low) {
        for (size_t at = 0; at <= 17; ++at) {
            std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
            text[at] = static_cast<char>(low);
            texts.push_back(text);
            texts.push_back("\xDB\xDB" + text + "\x1b[1;33mZ");
        }
    }
    const std::string params253(253, '1');
    for (const std::string& sequence : std::vector<std::string>{
             "\x1b[1;31;44m", "\x1b[m", "\x1b[5C", "\x1b[2;3H", "\x1b[K", "\x1b[2J", "\x1b[s\x1b[u",
             "\x1b[1;3\r\n1m", "\x1b[12\bC", "\x1b[1;", "\x1b[", "\x1b", "\x1b[1:2m", "\x1b\x1b[3D",
             "\x1b[" + params253 + "m", "\x1b[" + params253 + "1m", "\x1b[" + params253 + "11m",
             "\x1b[" + params253 + "111m", "\x1b[=5h", "\x1b[?7l"}) {
        texts.push_back(sequence);
        texts.push_back("run " + sequence + " on" + sequence);
        texts.push_back(sequence + std::string(30, '\xB1'));
    }
    for (const std::string& text : texts) {
        EXPECT_TRUE(Drawn(text, Way::Whole) == Drawn(text, Way::ByteByByte)) << ::testing::PrintToString(text);
    }
}

// Screen-like text: colour commands of a few codes, other commands, cursor
// controls and runs of any length, with now and then a sequence too long
// for a word, one broken off, and a low byte; long enough for the writer's
// paths that read 64 bytes at a time.
std::string ArtLikeText(std::mt19937& random, size_t length) {
    static const std::vector<std::string> codes = {"", "0", "1", "5", "7", "30", "31", "33", "37", "40", "44",
                                                    "47", "48", "99", "007", "4294967297"};
    static const std::vector<std::string> others = {"C", "5C", "80C", "3D", "A", "2B", "5;10H", "H", "99;99f",
                                                     "K", "2J", "s", "u", "?7h", "=3l", "1;2;3;4;5;6;7;8m",
                                                     "0;1;5;30;40;37m", "1:2m", "12!", "[", ""};
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string text;
    while (text.size() < length) {
        switch (random() % 9) {
        case 0:
        case 1:
        case 2: {
            text += "\x1b[";
            const int count = static_cast<int>(random() % 4);
            for (int i = 0; i < count; ++i) text += (i > 0 ? ";" : "") + codes[random() % codes.size()];
            text += "m";
            break;
        }
        case 3:
            text += "\x1b[" + others[random() % others.size()];
            break;
        case 4:
            text += std::vector<std::string>{"\r\n", "\r", "\n", "\b", "\x1b", "\x01"}[random() % 6];
            break;
        default: {
            const size_t run = random() % 4 == 0 ? random() % 100 : random() % 4;
            for (size_t i = 0; i < run; ++i) {
                text.push_back(random() % 8 == 0 ? static_cast<char>(anyByte(random)) : static_cast<char>(0xB0 + random() % 4));
            }
        }
        }
    }
    return text;
}

// Screen-like text in one call, or in pieces of any length, draws what its
// bytes do one WriteChar at a time, on screens narrow and wide, whatever
// the rows scrolled and the colours of their blanks.
TEST(AnsiScreen, ScreenLikeTextDrawsWhatTheBytesDoOneAtATime) {
    std::mt19937 random(20270102);
    for (const ScreenSize size :
         {ScreenSize{80, 25}, ScreenSize{20, 4}, ScreenSize{1, 1}, ScreenSize{3, 2}, ScreenSize{255, 3}}) {
        for (int round = 0; round < 40; ++round) {
            const std::string text = ArtLikeText(random, 64 + random() % 3000);
            std::vector<size_t> cuts;
            for (size_t at = 0; at < text.size(); at += 1 + random() % 200) cuts.push_back(at);
            const Seen bytes = Drawn(text, Way::ByteByByte, size);
            EXPECT_TRUE(Drawn(text, Way::Whole, size) == bytes)
                << "one call, " << size.Columns << "x" << size.Rows << ", round " << round;
            EXPECT_TRUE(Drawn(text, Way::InPieces, size, cuts) == bytes)
                << "pieces, " << size.Columns << "x" << size.Rows << ", round " << round;
        }
    }
}

}  // namespace
