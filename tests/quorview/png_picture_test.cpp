// The PNG picture, decoded with libpng: its size, the colours of known
// cells' pixels, a fixture screen pixel for pixel, and the font it is drawn
// with. Skipped when the font (console-data) is not installed.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "platform/console_font.h"
#include "quorview/png_picture.h"
#include "quorview/source_file.h"
#include "tests/quorview/scratch.h"

namespace {

using ConsoleFont::GlyphHeight;
using ConsoleFont::GlyphWidth;
using PngPicture::Palette;

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
    PngPicture::Rgb At(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * Width + x) * 3;
        return {Rgb[at], Rgb[at + 1], Rgb[at + 2]};
    }
};

Image Decode(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << path << ": " << png.message;
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    image.Rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.Rgb.data(), 0, nullptr)) ADD_FAILURE() << path << ": " << png.message;
    return image;
}

// The PNG of the bytes on a console of `columns` by `rows`, decoded.
Image PictureOf(const std::string& bytes, int columns, int rows) {
    const std::string source = WriteFile("source.ans", bytes);
    const std::string output = (Scratch() / "picture.png").string();
    EXPECT_EQ(SourceFile::Open(source), "");
    EXPECT_EQ(PngPicture::Make(source, Display::Size{columns, rows}, output), "");
    SourceFile::Close();
    return Decode(output);
}

class PngPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string problem = ConsoleFont::Load(ConsoleFont::Path(), Font);
        if (ConsoleFont::IsMissing(problem)) GTEST_SKIP() << "no font at " << ConsoleFont::Path() << " (apt-get install console-data)";
        ASSERT_EQ(problem, "");
    }
    ConsoleFont::Glyphs Font{};
};

TEST_F(PngPictureTest, EightByColumnsAndSixteenByRowsScrolledOnesIncluded) {
    struct Case {
        std::string Bytes;
        int Columns;
        int Rows;
        int TextRows;  // scrolled off and on the screen
    };
    for (const Case& c : std::vector<Case>{
             {"", 80, 25, 25},
             {"one\r\n", 80, 25, 25},
             {"1\r\n2\r\n3\r\n4\r\n5\r\n6", 10, 4, 6},
             {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 10, 4, 7},
             {std::string(25, 'x'), 10, 1, 3},       // wrapped rows scroll too
             {std::string(1000, '\n'), 3, 2, 1001},
             {"\x1b[2J\x1b[25;80H#", 80, 25, 25},    // a held-back scroll is never done
         }) {
        const Image image = PictureOf(c.Bytes, c.Columns, c.Rows);
        EXPECT_EQ(image.Width, GlyphWidth * c.Columns) << c.Bytes;
        EXPECT_EQ(image.Height, GlyphHeight * c.TextRows) << c.Bytes;
    }
}

// Pixels of a glyph's ink and of its background, for cells in dark and
// bright colours, blinking ones among them, and on rows that scrolled off.
TEST_F(PngPictureTest, InkAndBackgroundHaveThePalettesColours) {
    // Row 1 (scrolls off): 'A' bright yellow on blue, 'B' brown on white,
    // 'C' blinking green on red, a blinking bright white block on cyan (5
    // last: a colour code after it sets the foreground without the blink).
    // Row 2: 'Z' in colour 7 on black, then the full block in bright blue.
    const std::string bytes =
        "\x1b[1;33;44mA\x1b[0;33;47mB\x1b[0;32;41;5mC\x1b[0;1;37;46;5m\xDB\r\n"
        "\x1b[0mZ\x1b[1;34m\xDB\r\n";
    const Image image = PictureOf(bytes, 5, 2);
    ASSERT_EQ(image.Height, GlyphHeight * 3);
    struct Case {
        int Row;
        int Column;
        uint8_t Code;
        int Foreground;
        int Background;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, 'A', 14, 1},
             {0, 1, 'B', 6, 7},
             {0, 2, 'C', 2, 4},
             {0, 3, 0xDB, 15, 3},
             {1, 0, 'Z', 7, 0},
             {1, 1, 0xDB, 9, 0},
             {1, 2, ' ', 9, 0},
         }) {
        int ink = 0;
        int background = 0;
        for (int y = 0; y < GlyphHeight; ++y) {
            for (int x = 0; x < GlyphWidth; ++x) {
                const bool isInk = (Font[c.Code][y] >> (7 - x)) & 1;
                const PngPicture::Rgb pixel = image.At(c.Column * GlyphWidth + x, c.Row * GlyphHeight + y);
                EXPECT_EQ(pixel, Palette[isInk ? c.Foreground : c.Background])
                    << "cell " << c.Row << "," << c.Column << " pixel " << x << "," << y;
                ++(isInk ? ink : background);
            }
        }
        // Every glyph but the blank has ink, and every one but the block
        // has background.
        if (c.Code != ' ') {
            EXPECT_GT(ink, 0) << c.Code;
        }
        if (c.Code != 0xDB) {
            EXPECT_GT(background, 0) << c.Code;
        }
    }
    EXPECT_EQ(Palette[6], (PngPicture::Rgb{0xAA, 0x55, 0x00}));
    EXPECT_EQ(Palette[9], (PngPicture::Rgb{0x55, 0x55, 0xFF}));
}

// The fixture screen's pixels, one hex digit (a colour number) a pixel and
// one line a pixel row.
TEST_F(PngPictureTest, FixtureScreenDecodesToItsPixels) {
    const std::string fixtures = QUORVIEW_TEST_FIXTURES;
    std::ifstream ansi(fixtures + "/png_screen.ans", std::ios::binary);
    const Image image = PictureOf(std::string(std::istreambuf_iterator<char>(ansi), {}), 6, 2);
    std::ostringstream pixels;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const auto colour = std::find(Palette.begin(), Palette.end(), image.At(x, y));
            pixels << (colour == Palette.end() ? '?' : "0123456789ABCDEF"[colour - Palette.begin()]);
        }
        pixels << '\n';
    }
    std::ifstream expected(fixtures + "/png_screen.pixels");
    EXPECT_EQ(pixels.str(), std::string(std::istreambuf_iterator<char>(expected), {}));
}

// The font's Unicode table names, for every code but the blanks 0 and 255,
// the character CP437 draws for it: its glyphs are in CP437 order.
TEST_F(PngPictureTest, TheFontsGlyphsAreInCodePage437Order) {
    if (ConsoleFont::Path() != ConsoleFont::DefaultPath) GTEST_SKIP() << "another font is chosen";
    const std::string table = WriteFile("font.psf", "");
    ASSERT_EQ(std::system(("gzip -dc " + std::string(ConsoleFont::DefaultPath) + " >" + table).c_str()), 0);
    std::ifstream file(table, std::ios::binary);
    const std::string font(std::istreambuf_iterator<char>(file), {});
    ASSERT_GE(font.size(), 4u + 256 * 16);
    ASSERT_EQ(font.substr(0, 2), "\x36\x04") << "a PSF1 font";
    ASSERT_TRUE(font[2] & 0x02) << "with a Unicode table";
    size_t at = 4 + (font[2] & 0x01 ? 512 : 256) * 16;
    for (int code = 0; code < 256; ++code) {
        bool named = false;
        for (; at + 1 < font.size(); at += 2) {
            const char32_t u = static_cast<uint8_t>(font[at]) | (static_cast<uint8_t>(font[at + 1]) << 8);
            if (u == 0xFFFF) break;
            named = named || Cp437::FromUnicode(u) == code;
        }
        at += 2;
        if (code != 0 && code != 255) {
            EXPECT_TRUE(named) << "glyph " << code;
        }
    }
}

TEST(ConsoleFontLoad, WhatKeepsAFontFromBeingUsed) {
    struct Case {
        std::string Name;
        std::string Bytes;
        std::string Problem;
    };
    std::string psf2(32, '\0');
    psf2.replace(0, 4, "\x72\xB5\x4A\x86");
    psf2[8] = 32;                          // header size
    psf2[16] = 0;  psf2[17] = 1;           // 256 glyphs
    psf2[20] = 18; psf2[24] = 18; psf2[28] = 9;  // 9x18
    for (const Case& c : std::vector<Case>{
             {"text", "hello", "is not a PSF console font"},
             {"psf1 8x14", std::string("\x36\x04\x00\x0E", 4) + std::string(256 * 14, '\0'), "has glyphs of 8x14, not 8x16"},
             {"psf1 cut short", std::string("\x36\x04\x00\x10", 4) + std::string(100 * 16, '\0'), "is cut short"},
             {"psf2 9x18", psf2, "has glyphs of 9x18, not 8x16"},
         }) {
        ConsoleFont::Glyphs glyphs{};
        EXPECT_EQ(ConsoleFont::Load(WriteFile(c.Name, c.Bytes), glyphs), c.Problem) << c.Name;
    }
    ConsoleFont::Glyphs glyphs{};
    const std::string missing = ConsoleFont::Load((Scratch() / "missing.psf").string(), glyphs);
    EXPECT_TRUE(ConsoleFont::IsMissing(missing)) << missing;
}

}  // namespace
