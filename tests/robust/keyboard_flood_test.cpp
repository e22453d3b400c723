// Keys that arrive in floods far beyond any typing: a paste into the
// terminal can carry any number of bytes, and each must be taken in bounded
// space.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/key_decoder.h"
#include "core/utf8.h"

namespace {

using KeyDecoder::Input;
using KeyDecoder::KeyKind;

constexpr size_t Flood = 8 * 1024 * 1024;
// What the keyboard reads at a time into its buffer.
constexpr size_t Piece = 64 * 1024;

struct FloodCase {
    const char* What;
    std::string Bytes;
    std::vector<KeyKind> Keys;
};

// The kinds of the keys, the bytes coming a piece at a time into a holder
// that keeps only what the decoder has not used up: it never holds more
// than a character's bytes beyond the last piece.
std::vector<KeyKind> KindsRead(const FloodCase& flood) {
    KeyDecoder::Progress progress{.From = Input::Terminal};
    std::vector<KeyKind> kinds;
    std::string held;
    size_t given = 0;
    for (;;) {
        const bool moreMayCome = given < flood.Bytes.size();
        const KeyDecoder::Decoded decoded = KeyDecoder::Decode(progress, held, moreMayCome);
        held.erase(0, decoded.Taken);
        if (decoded.Whole) {
            kinds.push_back(decoded.Found.Kind);
        } else if (moreMayCome) {
            EXPECT_LT(held.size(), Utf8::LongestForm) << flood.What;
            if (held.size() >= Utf8::LongestForm) return kinds;
            const std::string_view piece = std::string_view(flood.Bytes).substr(given, Piece);
            held += piece;
            given += piece.size();
        } else {
            return kinds;
        }
    }
}

TEST(KeyboardFlood, EveryRunOfBytesIsTakenWithoutNesting) {
    const FloodCase cases[] = {
        // Alt held with Esc: one key that does nothing, however long.
        {"ESC after ESC, then a key", std::string(Flood, '\x1b') + "x\r", {KeyKind::Ignored, KeyKind::Enter}},
        {"ESC after ESC, then an arrow", std::string(Flood, '\x1b') + "[D\r", {KeyKind::Ignored, KeyKind::Enter}},
        {"ESC after ESC to the end", std::string(Flood, '\x1b'), {KeyKind::Ignored}},
        {"parameters without a final byte", "\x1b[" + std::string(Flood, '1') + "D\r",
         {KeyKind::Ignored, KeyKind::Enter}},
    };
    for (const FloodCase& flood : cases) EXPECT_EQ(KindsRead(flood), flood.Keys) << flood.What;
}

}  // namespace
