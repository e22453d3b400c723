// What quorview builds on: the file's bytes up to the first mark 26 in
// blocks, where the cursor is left below the picture, and keys taken
// without waiting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "quorview/picture.h"
#include "quorview/source_file.h"
#include "tests/quorview/scratch.h"

using namespace std::string_literals;

namespace {

std::string AllBlocks() {
    std::string bytes;
    for (std::string_view block = SourceFile::NextBlock(); !block.empty(); block = SourceFile::NextBlock()) {
        bytes.append(block);
    }
    return bytes;
}

TEST(SourceFile, BytesUpToTheFirstMark) {
    const std::string big(700 * 1024, 'x');
    struct Case {
        std::string Name;
        std::string Bytes;
        size_t Shown;  // how many of the bytes come out
    };
    for (const Case& c : std::vector<Case>{
             {"empty", "", 0},
             {"no mark", "abc\r\n", 5},
             {"mark inside", "ab\x1a" "cd\x1a", 2},
             {"mark first", "\x1a" "abc", 0},
             {"mark last", "abc\x1a", 3},
             {"zero bytes pass", "a\0b\x1b[0m"s, 7},
             {"large, no mark", big, big.size()},
             {"large, mark far in", big + "\x1a" + big, big.size()},
             {"mark at 256 KiB - 1", std::string(262143, 'y') + "\x1a" + "z", 262143},
             {"mark at 256 KiB", std::string(262144, 'y') + "\x1a" + "z", 262144},
             {"mark at 256 KiB + 1", std::string(262145, 'y') + "\x1a" + "z", 262145},
         }) {
        ASSERT_EQ(SourceFile::Open(WriteFile("source", c.Bytes)), "") << c.Name;
        const std::string shown = AllBlocks();
        EXPECT_EQ(shown.size(), c.Shown) << c.Name;
        EXPECT_TRUE(shown == c.Bytes.substr(0, c.Shown)) << c.Name;
        EXPECT_EQ(SourceFile::NextBlock(), "") << c.Name << ": once ended, always ended";
        EXPECT_EQ(SourceFile::Failure(), "") << c.Name;
        SourceFile::Close();
    }
}

TEST(SourceFile, WhatKeepsAFileFromBeingShown) {
    const std::string file = WriteFile("plain", "x");
    struct Case {
        std::string Path;
        std::string Problem;
    };
    for (const Case& c : std::vector<Case>{
             {(Scratch() / "missing").string(), "no such file"},
             {file + "/inside", "no such file"},
             {Scratch().string(), "is a directory"},
             {"", "no such file"},
         }) {
        EXPECT_EQ(SourceFile::Open(c.Path), c.Problem) << c.Path;
        EXPECT_EQ(AllBlocks(), "") << c.Path;
        SourceFile::Close();
    }
}

// Where the cursor ends after the bytes on an 80x25 console, and whether
// the bottom-right cell is still what was written there.
TEST(Picture, CursorEndsBelowWhatIsShown) {
    struct Case {
        std::string Bytes;
        int Row;
    };
    for (const Case& c : std::vector<Case>{
             {"", 1},
             {"hello", 1},
             {"a\r\nb\r\n\r\n", 4},                         // the cursor below the picture
             {"\x1b[10;5Hx\x1b[3;1H", 10},                  // the picture below the cursor
             {"\x1b[44m\x1b[20;1H\x1b[K\x1b[1;1H", 20},     // blue blanks are picture
             {"\x1b[47m\x1b[20;79H  \x1b[1;1H", 20},
             {"\x1b[5m\x1b[20;1H\x1b[K\x1b[1;1H", 1},       // blinking blanks on black are not
             {"\x1b[15;1H\0\xFF  \x1b[1;1H"s, 1},           // nor codes 0 and 255
             {"\x1b[15;1H\x01\x1b[1;1H", 15},
             {"\x1b[25;80H#", 25},                          // a held-back scroll is never done
             {"\x1b[2J\x1b[25;1H\r\n\r\nlast", 25},
         }) {
        Console::StartInMemory(80, 25);
        AnsiWriter::StartAgain();
        Console::ClearWindow();
        AnsiWriter::WriteText(c.Bytes);
        const Console::Cell corner = Console::CellAt(25, 80);
        Picture::PlaceCursorBelowPicture();
        EXPECT_EQ(Console::CursorRow(), c.Row) << c.Bytes;
        EXPECT_EQ(Console::CursorColumn(), 1) << c.Bytes;
        EXPECT_EQ(Console::CellAt(25, 80), corner) << c.Bytes;
    }
}

}  // namespace
