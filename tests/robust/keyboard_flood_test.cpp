// Keys that arrive in floods far beyond any typing: a paste into the
// terminal can carry any number of bytes, and each must be taken in bounded
// space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace {

using Keyboard::InputKind;
using Keyboard::KeyKind;

constexpr size_t Flood = 8 * 1024 * 1024;

struct FloodCase {
    const char* What;
    std::string Bytes;
    InputKind Kind;
    std::vector<KeyKind> Keys;
};

std::vector<KeyKind> KindsRead(const FloodCase& flood) {
    Keyboard::StartFromBytes(flood.Bytes, flood.Kind);
    std::vector<KeyKind> kinds;
    for (size_t i = 0; i < flood.Keys.size(); ++i) kinds.push_back(Keyboard::ReadKey().Kind);
    return kinds;
}

TEST(KeyboardFlood, EveryRunOfBytesIsTakenWithoutNesting) {
    const FloodCase cases[] = {
        // Alt held with Esc: one key that does nothing, however long.
        {"ESC after ESC, then a key", std::string(Flood, '\x1b') + "x\r", InputKind::Terminal,
         {KeyKind::Ignored, KeyKind::Enter}},
        {"ESC after ESC, then an arrow", std::string(Flood, '\x1b') + "[D\r", InputKind::Terminal,
         {KeyKind::Ignored, KeyKind::Enter}},
        {"ESC after ESC to the end", std::string(Flood, '\x1b'), InputKind::Terminal,
         {KeyKind::Ignored, KeyKind::Enter}},
        {"parameters without a final byte", "\x1b[" + std::string(Flood, '1') + "D\r", InputKind::Terminal,
         {KeyKind::Ignored, KeyKind::Enter}},
    };
    for (const FloodCase& flood : cases) EXPECT_EQ(KindsRead(flood), flood.Keys) << flood.What;
}

}  // namespace
