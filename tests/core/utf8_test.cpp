// UTF-8: strict decoding, also byte by byte, and encoding.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/utf8.h"

using namespace std::string_literals;
using Utf8::Outcome;

namespace {

// What Decode finds at the start of the bytes, as text: "U+XXXX/length",
// "invalid" or "incomplete".
std::string Found(const std::string& bytes) {
    const Utf8::Decoded decoded = Utf8::Decode(bytes);
    switch (decoded.Found) {
    case Outcome::Invalid: return "invalid";
    case Outcome::Incomplete: return "incomplete";
    case Outcome::Whole: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "U+%04X/%zu", static_cast<unsigned>(decoded.Character), decoded.Length);
    return text;
}

TEST(Utf8Decode, OnlyTheShortestFormOfACharacterCounts) {
    struct Case {
        std::string Bytes;
        std::string Found;
    };
    for (const Case& c : {
             Case{"A", "U+0041/1"},
             Case{"\0"s, "U+0000/1"},
             Case{"\x7F", "U+007F/1"},
             Case{"\xC2\x80", "U+0080/2"},
             Case{"\xC3\xA9z", "U+00E9/2"},            // what follows is not taken
             Case{"\xDF\xBF", "U+07FF/2"},
             Case{"\xE0\xA0\x80", "U+0800/3"},
             Case{"\xE2\x99\xA5", "U+2665/3"},
             Case{"\xED\x9F\xBF", "U+D7FF/3"},          // just below the surrogates
             Case{"\xEE\x80\x80", "U+E000/3"},          // just above them
             Case{"\xEF\xBF\xBF", "U+FFFF/3"},
             Case{"\xF0\x90\x80\x80", "U+10000/4"},
             Case{"\xF0\x9F\x98\x80", "U+1F600/4"},
             Case{"\xF4\x8F\xBF\xBF", "U+10FFFF/4"},
             Case{"\xC0\xAF", "invalid"},               // overlong '/'
             Case{"\xC1\xBF", "invalid"},
             Case{"\xE0\x9F\xBF", "invalid"},           // overlong U+07FF
             Case{"\xF0\x8F\xBF\xBF", "invalid"},       // overlong U+FFFF
             Case{"\xED\xA0\x80", "invalid"},           // surrogate U+D800
             Case{"\xED\xBF\xBF", "invalid"},           // surrogate U+DFFF
             Case{"\xF4\x90\x80\x80", "invalid"},       // U+110000
             Case{"\xF5\x80\x80\x80", "invalid"},
             Case{"\xFF", "invalid"},
             Case{"\x80", "invalid"},                   // a lone continuation byte
             Case{"\xBF\x80", "invalid"},
             Case{"\xE2\x99\n", "invalid"},             // broken off by a byte of no character
             Case{"\xE2\x41\xA5", "invalid"},
             Case{"\xF0\x9F\x98\x41", "invalid"},
             Case{"", "incomplete"},
             Case{"\xC3", "incomplete"},                // cut off: more may come
             Case{"\xE2\x99", "incomplete"},
             Case{"\xF0\x9F\x98", "incomplete"},
             Case{"\xE0", "incomplete"},
         }) {
        EXPECT_EQ(Found(c.Bytes), c.Found) << testing::PrintToString(c.Bytes);
    }
}

// A byte given at a time, the way the keyboard reads them: Incomplete until
// the last byte of every valid form, and the same character then as at once.
TEST(Utf8Decode, ByteByByteEndsInTheSameCharacter) {
    for (const std::string& bytes : {"\xC3\xA9"s, "\xE2\x99\xA5"s, "\xF4\x8F\xBF\xBF"s}) {
        for (size_t held = 1; held < bytes.size(); ++held) {
            EXPECT_EQ(Found(bytes.substr(0, held)), "incomplete") << testing::PrintToString(bytes) << held;
        }
        EXPECT_EQ(Found(bytes), Found(bytes + "x")) << testing::PrintToString(bytes);
    }
}

TEST(Utf8Characters, EveryByteOfNoCharacterIsAUnitOfItsOwn) {
    EXPECT_EQ(Utf8::Characters("a\xC3\xA9\xF0\x9F\x98\x80"), U"a\u00E9\U0001F600");
    EXPECT_EQ(Utf8::Characters("\xC3"), std::u32string{Utf8::InvalidByte(0xC3)});
    EXPECT_EQ(Utf8::Characters("\xE2\x99x\xC0\xAF"),
              (std::u32string{Utf8::InvalidByte(0xE2), Utf8::InvalidByte(0x99), U'x', Utf8::InvalidByte(0xC0),
                              Utf8::InvalidByte(0xAF)}));
    EXPECT_EQ(Utf8::Characters(""), U"");
    // No unit of an invalid byte is a character, nor the same as another byte's.
    EXPECT_GT(Utf8::InvalidByte(0), 0x10FFFFu);
    EXPECT_NE(Utf8::InvalidByte(0x80), Utf8::InvalidByte(0x81));
}

// Every character comes back from its bytes as it went in, in the shortest
// form; what is no character becomes U+FFFD.
TEST(Utf8Encode, EveryCharacterDecodesBackToItself) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char bytes[Utf8::LongestForm];
        const size_t length = Utf8::Encode(c, bytes);
        const Utf8::Decoded decoded = Utf8::Decode(std::string_view(bytes, length));
        ASSERT_EQ(decoded.Found, Outcome::Whole) << static_cast<unsigned>(c);
        ASSERT_EQ(decoded.Character, c);
        ASSERT_EQ(decoded.Length, length);
    }
    for (const char32_t none : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        std::string out;
        Utf8::Append(out, none);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << static_cast<unsigned>(none);
    }
}

}  // namespace
