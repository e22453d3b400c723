// The keyboard over standard input of the test's own
// (tests/support/test_key_source.h): bytes, a few at a time, and a
// console's keys, given whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "tests/support/key_names.h"
#include "tests/support/test_key_source.h"

using Keyboard::Key;
using Keyboard::KeyKind;
using TestKeySource::As;

namespace {

std::string KeysRead(const std::string& bytes, As as, int count) {
    TestKeySource::Give(bytes, as);
    Keyboard::StartForStandardInput();
    std::string keys;
    for (int i = 0; i < count; ++i) keys += (i > 0 ? " " : "") + KeyName(Keyboard::ReadKey());
    return keys;
}

// Keys whose bytes span reads are read whole, and once the bytes are used
// up every key is Enter.
TEST(Keyboard, ReadKeyAcrossReadsAndPastTheEnd) {
    EXPECT_EQ(KeysRead("ab\r\ncd\r\r\n\n", As::Pipe, 9), "a b Enter c d Enter Enter Enter Enter");
    EXPECT_EQ(KeysRead("\xe2\x99\xa5\xc3\xa9\x1b[1;5D\x1bOD", As::Pipe, 9), "#3 #130 Esc [ 1 ; 5 D Esc");
    EXPECT_EQ(KeysRead("\xe2\x99\xa5\xc3\xa9\x1b[1;5D\x1bODx\r", As::Terminal, 7), "#3 #130 - Left x Enter Enter");
    EXPECT_EQ(KeysRead("\x1b", As::Terminal, 2), "Esc Enter");
    EXPECT_EQ(KeysRead("", As::Pipe, 2), "Enter Enter");
}

// How many keys KeyPressed takes from the bytes before it finds none, that
// it keeps finding none, and that it never waits for ever.
TEST(Keyboard, KeyPressedTakesWholeKeysAndNeverWaits) {
    struct Case {
        std::string Bytes;
        As From;
        int Keys;
    };
    for (const Case& c : std::vector<Case>{
             {"", As::Terminal, 0},
             {"q", As::Terminal, 1},
             {"\x03", As::Terminal, 1},             // Ctrl-C in raw mode
             {"\r", As::Terminal, 1},
             {"ab", As::Terminal, 2},
             {"\x1b", As::Terminal, 1},             // Esc alone
             {"\x1b[A\x1b[15~x", As::Terminal, 3},  // sequences whole
             {"\xe2\x99\xa5\xc3\xa9", As::Terminal, 2},
             {"", As::Pipe, 0},                     // the end of input is no key
             {"a\r\n", As::Pipe, 2},
             {"a\r\n\r\n", As::Pipe, 3},
         }) {
        TestKeySource::Give(c.Bytes, c.From);
        Keyboard::StartForStandardInput();
        int keys = 0;
        while (keys <= static_cast<int>(c.Bytes.size()) && Keyboard::KeyPressed()) ++keys;
        EXPECT_EQ(keys, c.Keys) << c.Bytes;
        EXPECT_FALSE(Keyboard::KeyPressed()) << c.Bytes;
        EXPECT_EQ(TestKeySource::WaitsForEver(), 0) << c.Bytes;
    }
    TestKeySource::StartTyped({{Keyboard::KeyKind::Character, 'x'}});
    EXPECT_TRUE(Keyboard::KeyPressed());
    EXPECT_FALSE(Keyboard::KeyPressed());
}

// A console's keys come whole; once they run out, Enter for ever.
TEST(Keyboard, ConsoleKeysRunOutIntoEnter) {
    TestKeySource::StartTyped({Key{KeyKind::Character, 'q'}, Key{KeyKind::Escape, 27}});
    EXPECT_EQ(KeyName(Keyboard::ReadKey()), "q");
    EXPECT_EQ(KeyName(Keyboard::ReadKey()), "Esc");
    EXPECT_EQ(KeyName(Keyboard::ReadKey()), "Enter");
    EXPECT_EQ(KeyName(Keyboard::ReadKey()), "Enter");
}

}  // namespace
