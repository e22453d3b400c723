// The fonts that SAUCE names get, on a host with console-data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_font.h"
#include "quorview/fonts.h"
#include "tests/quorview/scratch.h"

namespace {

// On a host with Debian's console fonts: each SAUCE name served in its
// height, and a name no font serves said and drawn in the default.
TEST(Fonts, SauceNamesAndTheirHeights) {
    PsfFont::Font font;
    std::string notServed;
    if (Fonts::Load(std::nullopt, "", font, notServed) != "") GTEST_SKIP() << "no console-data";
    EXPECT_EQ(font.Height, 16);
    struct Case {
        std::string Name;
        int Height;
        bool Served;
    };
    for (const Case& c : std::vector<Case>{
             {"IBM VGA", 16, true}, {"ibm vga 437", 16, true}, {"IBM EGA", 14, true}, {"IBM VGA50", 8, true},
             {"IBM EGA43", 8, true}, {"IBM VGA 850", 16, true}, {"IBM EGA 865", 14, true}, {"IBM VGA50 866", 8, true},
             {"IBM VGA25G", 16, false}, {"Amiga Topaz 1", 16, false}, {"IBM VGA 999", 16, false},
             {"IBM VGAX", 16, false},
         }) {
        EXPECT_EQ(Fonts::Load(std::nullopt, c.Name, font, notServed), "") << c.Name;
        EXPECT_EQ(font.Height, c.Height) << c.Name;
        EXPECT_EQ(notServed.empty(), c.Served) << c.Name << ": " << notServed;
    }
    // IBM's 437 from 865's font: its three own codes taken from 850's.
    PsfFont::Font cp865;
    EXPECT_EQ(Fonts::Load(ConsoleFont::Folder() + "cp865-8x16.psf.gz", "", cp865, notServed), "");
    EXPECT_EQ(Fonts::Load(std::nullopt, "IBM VGA", font, notServed), "");
    for (int code = 0; code < 256; ++code) {
        const bool patched = code == 0x9B || code == 0x9D || code == 0xAF;
        EXPECT_EQ(font.Glyphs[static_cast<size_t>(code)] != cp865.Glyphs[static_cast<size_t>(code)], patched) << code;
    }
}

}  // namespace
