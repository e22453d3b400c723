// Decoding of standard input: a terminal in raw mode and a pipe.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/keyboard.h"

using namespace std::string_literals;
using Keyboard::InputKind;
using Keyboard::Key;
using Keyboard::KeyKind;

namespace {

std::string Describe(Key key) {
    switch (key.Kind) {
    case KeyKind::Enter: return "Enter";
    case KeyKind::Backspace: return "BS";
    case KeyKind::LeftArrow: return "Left";
    case KeyKind::Escape: return "Esc";
    case KeyKind::Ignored: return "-";
    case KeyKind::Character: break;
    }
    if (key.Code > 32 && key.Code < 127) return std::string(1, static_cast<char>(key.Code));
    return "#" + std::to_string(key.Code);
}

// The keys the bytes give, as many as `expected` names and two more: those
// must be Enter, the end of input.
std::string Decoded(const std::string& bytes, InputKind kind, const std::string& expected) {
    Keyboard::StartFromBytes(bytes, kind);
    std::istringstream names(expected);
    std::string name;
    std::string keys;
    int count = 2;
    while (names >> name) ++count;
    for (int i = 0; i < count; ++i) keys += (i > 0 ? " " : "") + Describe(Keyboard::ReadKey());
    return keys;
}

struct Case {
    std::string Bytes;
    std::string Keys;
};

void ExpectKeys(InputKind kind, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const std::string expected = c.Keys.empty() ? "Enter Enter" : c.Keys + " Enter Enter";
        EXPECT_EQ(Decoded(c.Bytes, kind, c.Keys), expected) << c.Keys;
    }
}

TEST(PipeKeys, LineEndsTheUnixWay) {
    ExpectKeys(InputKind::Pipe, {
                                    {"ab\n", "a b Enter"},
                                    {"a\r\nb", "a Enter b"},
                                    {"a\r\n\nb", "a Enter Enter b"},
                                    {"a\r\rb", "a Enter Enter b"},
                                    {"\n\r", "Enter Enter"},
                                    {"", ""},
                                });
}

TEST(PipeKeys, ControlBytesWithoutEscapeSequences) {
    ExpectKeys(InputKind::Pipe, {
                                    {"\b\x1b\x7f", "BS Esc #127"},
                                    {"\x1b[D", "Esc [ D"},
                                    {"\x03\x09\x00"s, "#3 #9 #0"},
                                });
}

TEST(PipeKeys, Utf8BecomesCp437) {
    ExpectKeys(InputKind::Pipe, {
                                    {"\xC3\xA9", "#130"},                      // é
                                    {"\xE2\x99\xA5", "#3"},                    // ♥, a pictograph
                                    {"\xE2\x96\x88", "#219"},                  // █
                                    {"\xC2\xA0", "#255"},                      // no-break space
                                    {"\xE2\x82\xAC!", "- !"},                  // € is not in CP437
                                    {"\xF0\x9F\x98\x80", "-"},                 // four bytes, not in CP437
                                    {"\xE9x", "#233 x"},                       // Latin-1 é
                                    {"\xE2\x99", "#226 #153"},                 // cut off by the end
                                    {"\xE2\x99\n", "#226 #153 Enter"},
                                    {"\xC0\xAF", "#192 #175"},                 // overlong
                                    {"\xED\xA0\x80", "#237 #160 #128"},        // a surrogate
                                    {"\xF4\x90\x80\x80", "#244 #144 #128 #128"},  // beyond U+10FFFF
                                    {"\x80\xFF", "#128 #255"},
                                });
}

TEST(TerminalKeys, EnterBackspaceAndControlCharacters) {
    ExpectKeys(InputKind::Terminal, {
                                        {"a\r", "a Enter"},
                                        {"\n", "#10"},
                                        {"\x7f\b", "BS BS"},
                                        {"\x03\x1a", "#3 #26"},
                                        {"\xC3\xA9\xE9", "#130 #233"},
                                    });
}

TEST(TerminalKeys, EscapeSequencesAreReadWhole) {
    ExpectKeys(InputKind::Terminal, {
                                        {"\x1b", "Esc"},
                                        {"\x1b[D", "Left"},
                                        {"\x1bOD", "Left"},
                                        {"\x1b[Dx", "Left x"},
                                        {"\x1b[A\x1b[C\x1bOA", "- - -"},
                                        {"\x1b[1;5D", "-"},   // Ctrl-Left
                                        {"\x1b[15~z", "- z"},  // F5
                                        {"\x1bx", "-"},       // Alt-x
                                        {"\x1b\xC3\xA9z", "- z"},
                                        {"\x1b\x1b[D", "-"},  // Alt-Left on some terminals
                                        {"\x1b[2\x03", "- #3"},  // broken off by a byte of no sequence
                                        {"\x1b[", "-"},
                                        {"\x1bO", "-"},
                                    });
}

TEST(ScriptedKeys, RunOutIntoEnter) {
    Keyboard::StartScripted({Key{KeyKind::Character, 'q'}, Key{KeyKind::Escape, 27}});
    EXPECT_EQ(Describe(Keyboard::ReadKey()), "q");
    EXPECT_EQ(Describe(Keyboard::ReadKey()), "Esc");
    EXPECT_EQ(Describe(Keyboard::ReadKey()), "Enter");
    EXPECT_EQ(Describe(Keyboard::ReadKey()), "Enter");
}

}  // namespace
