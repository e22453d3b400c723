#include "tests/support/test_key_source.h"

#include <algorithm>
#include <cstring>

#include "platform/key_source.h"

namespace TestKeySource {

constexpr size_t BytesPerRead = 3;
constexpr int WaitForEver = -1;

// What standard input carries, and how much of it has been taken.
struct Given {
    KeySource::Input From = KeySource::Input::Other;
    std::string Bytes{};
    size_t Read = 0;
    int WaitsForEver = 0;
    std::vector<Keyboard::Key> Keys{};  // a console's
    size_t NextKey = 0;
};
Given State;

void Give(std::string bytes, As as) {
    State = Given{
        .From = as == As::Terminal ? KeySource::Input::Terminal : KeySource::Input::Other,
        .Bytes = std::move(bytes),
    };
}

int WaitsForEver() { return State.WaitsForEver; }

void StartTyped(std::vector<Keyboard::Key> keys) {
    State = Given{.From = KeySource::Input::Console, .Keys = std::move(keys)};
    Keyboard::StartForStandardInput();
}

}  // namespace TestKeySource

namespace KeySource {

using TestKeySource::State;

Input StandardInput() { return State.From; }

Input Start() { return StandardInput(); }

// A wait for ever past the bytes given would never end: the keyboard is
// told that input has ended instead.
Outcome Read(std::span<char> room, int milliseconds, size_t& got) {
    got = std::min({room.size(), TestKeySource::BytesPerRead, State.Bytes.size() - State.Read});
    if (got == 0 && milliseconds == TestKeySource::WaitForEver) ++State.WaitsForEver;
    if (got == 0) return State.From == Input::Terminal && milliseconds != TestKeySource::WaitForEver ? Outcome::NoneYet : Outcome::Ended;
    std::memcpy(room.data(), State.Bytes.data() + State.Read, got);
    State.Read += got;
    return Outcome::Bytes;
}

bool ReadConsoleKey(Keyboard::Key& key, int milliseconds) {
    if (State.NextKey < State.Keys.size()) {
        key = State.Keys[State.NextKey++];
        return true;
    }
    if (milliseconds != TestKeySource::WaitForEver) return false;
    key = Keyboard::Key{Keyboard::KeyKind::Enter, 13};
    return true;
}

}  // namespace KeySource
