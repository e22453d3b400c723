#include "tests/support/test_key_source.h"

#include <algorithm>
#include <cstring>

#include "platform/key_source.h"

namespace TestKeySource {

constexpr size_t BytesPerRead = 3;
constexpr int WaitForEver = -1;

// What standard input carries, and how much of it has been read.
struct Given {
    std::string Bytes;
    size_t Read = 0;
    As From = As::Pipe;
    int WaitsForEver = 0;
};
Given State;

void Give(std::string bytes, As as) { State = Given{.Bytes = std::move(bytes), .From = as}; }

int WaitsForEver() { return State.WaitsForEver; }

}  // namespace TestKeySource

namespace KeySource {

using TestKeySource::As;
using TestKeySource::BytesPerRead;
using TestKeySource::State;
using TestKeySource::WaitForEver;

Input StandardInput() { return State.From == As::Terminal ? Input::Terminal : Input::Other; }

Input Start() { return StandardInput(); }

// A wait for ever past the bytes given would never end: the keyboard is
// told that input has ended instead.
Outcome Read(std::span<char> room, int milliseconds, size_t& got) {
    got = std::min({room.size(), BytesPerRead, State.Bytes.size() - State.Read});
    if (got == 0 && milliseconds == WaitForEver) ++State.WaitsForEver;
    if (got == 0) return State.From == As::Terminal && milliseconds != WaitForEver ? Outcome::NoneYet : Outcome::Ended;
    std::memcpy(room.data(), State.Bytes.data() + State.Read, got);
    State.Read += got;
    return Outcome::Bytes;
}

bool ReadConsoleKey(Keyboard::Key&, int) { return false; }

}  // namespace KeySource
