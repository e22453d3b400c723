// PSF fonts as the viewer takes them: every shape refused with its right
// numbers, the heights 8 to 32, and a Unicode table mapped through code
// page 437, in either version's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/psf_font.h"

namespace {

std::string Psf1(int height, int count, bool table) {
    std::string font("\x36\x04", 2);
    font += static_cast<char>((count == 512 ? 1 : 0) | (table ? 2 : 0));
    font += static_cast<char>(height);
    for (int glyph = 0; glyph < count; ++glyph) font += std::string(static_cast<size_t>(height), static_cast<char>(glyph));
    return font;
}

std::string Word32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Psf2(uint32_t width, uint32_t height, uint32_t glyphBytes, uint32_t count) {
    std::string font = "\x72\xB5\x4A\x86" + Word32(0) + Word32(32) + Word32(0) + Word32(count) + Word32(glyphBytes) +
                       Word32(height) + Word32(width);
    return font + std::string(static_cast<size_t>(glyphBytes) * count, '\0');
}

TEST(PsfFont, WhatKeepsAFontFromBeingUsed) {
    struct Case {
        std::string Name;
        std::string Bytes;
        std::string Problem;
    };
    for (const Case& c : std::vector<Case>{
             {"text", "hello", "is not a PSF console font"},
             {"psf1 8x6", Psf1(6, 256, false), "has glyphs of 8x6; quorview takes 8x8 to 8x32"},
             {"psf1 cut short", Psf1(16, 256, false).substr(0, 4 + 100 * 16), "is cut short"},
             {"psf2 9x18", Psf2(9, 18, 36, 256), "has glyphs of 9x18; quorview takes 8x8 to 8x32"},
             {"psf2 8x33", Psf2(8, 33, 33, 256), "has glyphs of 8x33; quorview takes 8x8 to 8x32"},
             {"psf2 8x16 in 32 bytes", Psf2(8, 16, 32, 256),
              "has glyphs of 8x16 stored in 32 bytes each, where 8x16 takes 16"},
             {"psf2 128 glyphs", Psf2(8, 16, 16, 128), "has 128 glyphs, fewer than 256"},
         }) {
        PsfFont::Font font;
        EXPECT_EQ(PsfFont::Parse(c.Bytes, PsfFont::Order::Cp437, font), c.Problem) << c.Name;
    }
    for (const int height : {8, 14, 16, 32}) {
        PsfFont::Font font;
        EXPECT_EQ(PsfFont::Parse(Psf2(8, static_cast<uint32_t>(height), static_cast<uint32_t>(height), 256),
                                 PsfFont::Order::Cp437, font), "");
        EXPECT_EQ(font.Height, height);
    }
}

// A font whose glyph N is filled with the byte N, its Unicode table naming
// for glyph 1 the character of CP437 code 0x41 ('A'), for glyph 2 that of
// 0xC4 (U+2500) and, in a sequence only, that of 0xB3 (U+2502).
TEST(PsfFont, AUnicodeTableIsMappedThroughCodePage437) {
    std::string psf1 = Psf1(16, 256, true);
    std::string psf2 = Psf2(8, 16, 16, 256);
    for (int glyph = 0; glyph < 256; ++glyph) psf2.replace(32 + glyph * 16, 16, std::string(16, static_cast<char>(glyph)));
    psf2.replace(12, 4, Word32(1));
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (glyph == 1) psf1 += std::string("A\0", 2);
        if (glyph == 2) psf1 += std::string("\x00\x25\xFE\xFF\x02\x25", 6);
        psf1 += "\xFF\xFF";
        psf2 += glyph == 1 ? "A" : glyph == 2 ? "\xE2\x94\x80\xFE\xE2\x94\x82" : "";
        psf2 += "\xFF";
    }
    for (const std::string& bytes : {psf1, psf2}) {
        PsfFont::Font font;
        ASSERT_EQ(PsfFont::Parse(bytes, PsfFont::Order::Cp437, font), "");
        EXPECT_EQ(font.Glyphs['A'][0], 1);
        EXPECT_EQ(font.Glyphs[0xC4][0], 2);
        EXPECT_EQ(font.Glyphs[0xB3][0], 0xB3) << "a sequence names no code";
        EXPECT_EQ(font.Glyphs['B'][0], 'B') << "a code the table does not name keeps its own place";
        ASSERT_EQ(PsfFont::Parse(bytes, PsfFont::Order::AsStored, font), "");
        EXPECT_EQ(font.Glyphs['A'][0], 'A');
    }
}

}  // namespace
