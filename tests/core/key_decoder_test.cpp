// Keys from the bytes of standard input: a terminal in raw mode and a pipe,
// the bytes given all at once and a byte at a time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/key_decoder.h"
#include "tests/support/key_names.h"

using namespace std::string_literals;
using KeyDecoder::Input;
using KeyDecoder::Key;
using KeyDecoder::KeyKind;

namespace {

// The keys of `bytes` as a reader gets them that holds what it has read
// and not yet used up, `step` bytes coming at a time, and then no more
// (the end of a pipe, a pause in typing on a terminal).
std::string Decoded(const std::string& bytes, Input from, size_t step) {
    KeyDecoder::Progress progress{.From = from};
    std::string keys;
    size_t next = 0;  // the first byte held
    size_t end = 0;   // the first byte not yet come
    for (;;) {
        const bool moreMayCome = end < bytes.size();
        const std::string_view held(bytes.data() + next, end - next);
        const KeyDecoder::Decoded decoded = KeyDecoder::Decode(progress, held, moreMayCome);
        EXPECT_LE(decoded.Taken, held.size());
        next += decoded.Taken;
        if (decoded.Whole) {
            keys += (keys.empty() ? "" : " ") + KeyName(decoded.Found);
        } else if (moreMayCome) {
            end = std::min(bytes.size(), end + step);
        } else {
            EXPECT_EQ(next, end) << "bytes left over";
            EXPECT_FALSE(KeyDecoder::KeyBegun(progress)) << "a key left begun";
            return keys;
        }
    }
}

struct Case {
    std::string Bytes;
    std::string Keys;
};

// Every case the same whether its bytes come all at once or one by one.
void ExpectKeys(Input from, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(Decoded(c.Bytes, from, c.Bytes.size()), c.Keys) << c.Keys;
        EXPECT_EQ(Decoded(c.Bytes, from, 1), c.Keys) << c.Keys << ", a byte at a time";
    }
}

TEST(PipeKeys, LineEndsTheUnixWay) {
    ExpectKeys(Input::Pipe, {
                                    {"ab\n", "a b Enter"},
                                    {"a\r\nb", "a Enter b"},
                                    {"a\r\n\nb", "a Enter Enter b"},
                                    {"a\r\rb", "a Enter Enter b"},
                                    {"\n\r", "Enter Enter"},
                                    {"", ""},
                                });
}

TEST(PipeKeys, ControlBytesWithoutEscapeSequences) {
    ExpectKeys(Input::Pipe, {
                                    {"\b\x1b\x7f", "BS Esc #127"},
                                    {"\x1b[D", "Esc [ D"},
                                    {"\x03\x09\x00"s, "#3 #9 #0"},
                                });
}

TEST(PipeKeys, Utf8BecomesCp437) {
    ExpectKeys(Input::Pipe, {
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
    ExpectKeys(Input::Terminal, {
                                        {"a\r", "a Enter"},
                                        {"\n", "#10"},
                                        {"\x7f\b", "BS BS"},
                                        {"\x03\x1a", "#3 #26"},
                                        {"\xC3\xA9\xE9", "#130 #233"},
                                    });
}

TEST(TerminalKeys, EscapeSequencesAreReadWhole) {
    ExpectKeys(Input::Terminal, {
                                        {"\x1b", "Esc"},
                                        {"\x1b[D", "Left"},
                                        {"\x1bOD", "Left"},
                                        {"\x1b[Dx", "Left x"},
                                        {"\x1b[A\x1b[C\x1bOA", "- - -"},
                                        {"\x1b[1;5D", "-"},   // Ctrl-Left
                                        {"\x1b[15~z", "- z"},  // F5
                                        {"\x1b\x1bx", "-"},   // Alt-Esc, then x: one Alt key
                                        {"\x1b\x1b[D", "-"},  // Alt-Left on some terminals
                                        {"\x1b[2\x03", "- #3"},  // broken off by a byte of no sequence
                                        {"\x1b[", "-"},
                                        {"\x1bO", "-"},
                                    });
}

// What common terminals send for their keys, each followed by `z` to show
// that the sequence was read whole and nothing of it was typed.
TEST(TerminalKeys, KeysOfCommonTerminals) {
    ExpectKeys(Input::Terminal, {
                                        {"\x1b[Dz", "Left z"},       // Left: xterm, tmux, screen, rxvt, Linux
                                        {"\x1bODz", "Left z"},       // Left in application mode
                                        {"\x1b[1;2Dz", "- z"},       // Shift-Left, xterm
                                        {"\x1bOdz", "- z"},          // Ctrl-Left, rxvt
                                        {"\x1b[Hz", "- z"},          // Home, xterm
                                        {"\x1b[1~z", "- z"},         // Home, tmux, screen, Linux
                                        {"\x1b[3;5~z", "- z"},       // Ctrl-Delete, xterm
                                        {"\x1bOPz", "- z"},          // F1, xterm
                                        {"\x1bO2Pz", "- z"},         // Shift-F1, older xterm
                                        {"\x1b[[Az", "- z"},         // F1, Linux console
                                        {"\x1b[[Ez", "- z"},         // F5, Linux console
                                        {"\x1b[11~z", "- z"},        // F1, rxvt
                                        {"\x1b[23$z", "- z"},        // Shift-F11, rxvt
                                        {"\x1b[2^z", "- z"},         // Ctrl-Insert, rxvt
                                        {"\x1b[2@z", "- z"},         // Ctrl-Shift-Insert, rxvt
                                        {"\x1b[Zz", "- z"},          // Shift-Tab
                                        {"\x1bOMz", "- z"},          // keypad Enter in application mode
                                        {"\x1b[200~z", "- z"},       // start of a bracketed paste
                                    });
}

// Esc and then another key within the wait for a sequence: both keys.
TEST(TerminalKeys, EscFollowedQuicklyByAKey) {
    ExpectKeys(Input::Terminal, {
                                        {"\x1b\r", "Esc Enter"},
                                        {"\x1bx", "Esc x"},
                                        {"\x1b\x7f", "Esc BS"},
                                        {"\x1b\xC3\xA9z", "Esc #130 z"},
                                        {"\x1b\x1b", "-"},  // Alt-Esc
                                    });
}

}  // namespace
