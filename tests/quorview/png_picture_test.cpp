// The PNG picture, decoded with libpng: its size, the colours of known
// cells' pixels, iCE colours and the ninth column, a fixture screen pixel
// for pixel. Skipped when the default font (console-data) is not
// installed.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quorview/fonts.h"
#include "quorview/png_picture.h"
#include "quorview/source_file.h"
#include "tests/quorview/scratch.h"

namespace {

using PngPicture::Palette;
using PsfFont::GlyphWidth;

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

PsfFont::Font Font{};
int GlyphHeight = 16;

// The PNG of the bytes on a console of `columns` by `rows`, decoded.
Image PictureOf(const std::string& bytes, int columns, int rows, bool ice = false, int cellWidth = 8) {
    const std::string source = WriteFile("source.ans", bytes);
    const std::string output = (Scratch() / "picture.png").string();
    EXPECT_EQ(SourceFile::Open(source), "");
    const PngPicture::Style style{.Size = {columns, rows}, .Ice = ice, .CellWidth = cellWidth};
    EXPECT_EQ(PngPicture::Make(source, style, Font, output), "");
    SourceFile::Close();
    return Decode(output);
}

class PngPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string notServed;
        const std::string problem = Fonts::Load(std::nullopt, "", Font, notServed);
        if (problem.find("apt-get install") != std::string::npos) GTEST_SKIP() << problem;
        ASSERT_EQ(problem, "");
        GlyphHeight = Font.Height;
    }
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
                const bool isInk = (Font.Glyphs[c.Code][static_cast<size_t>(y)] >> (7 - x)) & 1;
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

// iCE colours: the blink bit makes the background bright instead; 9-pixel
// cells: the ninth column repeats the eighth for C0 to DF, and stays the
// background for every other code.
TEST_F(PngPictureTest, IceColoursAndTheNinthColumn) {
    // A blinking bright white 'A' on red, a horizontal line C4, a letter,
    // the full block DB, and the shade B1, whose eighth column has ink but
    // which is no line-drawing code.
    const std::string bytes = "\x1b[0;1;37;41;5mA\x1b[0m\xC4H\xDB\xB1";
    for (const bool ice : {false, true}) {
        const Image image = PictureOf(bytes, 5, 1, ice, 8);
        EXPECT_EQ(image.Width, 5 * 8);
        EXPECT_EQ(image.At(0, 0), Palette[ice ? 12 : 4]) << "the blinking cell's background, iCE " << ice;
    }
    const Image image = PictureOf(bytes, 5, 1, false, 9);
    ASSERT_EQ(image.Width, 5 * 9);
    const struct {
        int Cell;
        uint8_t Code;
        bool Repeats;
    } cells[] = {{1, 0xC4, true}, {2, 'H', false}, {3, 0xDB, true}, {4, 0xB1, false}};
    for (const auto& c : cells) {
        for (int y = 0; y < GlyphHeight; ++y) {
            const bool eighth = Font.Glyphs[c.Code][static_cast<size_t>(y)] & 1;
            const bool ninth = image.At(c.Cell * 9 + 8, y) == Palette[7];
            EXPECT_EQ(ninth, c.Repeats && eighth) << "code " << int(c.Code) << " row " << y;
            EXPECT_EQ(image.At(c.Cell * 9 + 7, y) == Palette[7], eighth) << "code " << int(c.Code) << " row " << y;
        }
    }
}

}  // namespace
