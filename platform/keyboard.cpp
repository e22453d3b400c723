#include "platform/keyboard.h"

#include <array>
#include <cstring>

#include "core/key_decoder.h"
#include "platform/key_source.h"

namespace Keyboard {
namespace {

// Bytes are decoded (KeyDecoder, a terminal's or a pipe's); Console takes
// the keys the host's console gives whole (KeySource::ReadConsoleKey).
// Before a start there are no bytes, and every key is Enter.
enum class Mode { Bytes, Console };

// A terminal sends a key's escape sequence in one go; a byte that takes
// longer than this to follow ESC was typed on its own.
constexpr int SequencePause = 50;  // milliseconds
constexpr int WaitForEver = -1;

constexpr Key EnterKey{KeyKind::Enter, 13};
constexpr Key IgnoredKey{KeyKind::Ignored, 0};

// Where the keys come from and how far they have been taken; a start sets
// it afresh. Bytes read but not yet decoded lie between `Next` and `End`
// in Buffer, the decoding of the key they begin in `Decoding`. `InputOpen`
// is false once nothing more can come from standard input.
struct KeyboardState {
    Mode Current = Mode::Bytes;
    KeyDecoder::Progress Decoding{};
    char* Next = nullptr;
    char* End = nullptr;
    bool InputOpen = false;
    // A wait for a key ended because a signal lost the screen: the key read
    // is then an ignored one, and the display catches up before the next.
    bool Woken = false;
};
KeyboardState State;

// Only storage: which of its bytes are held is the state's to say.
std::array<char, 64 * 1024> Buffer;

// True once after a wait was woken rather than given a byte.
bool TakeWoken() {
    const bool woken = State.Woken;
    State.Woken = false;
    return woken;
}

// Reads more bytes behind the ones held, which stay where they are to be
// looked at again. False at the end of input, or when nothing comes within
// `milliseconds`.
bool ReadMore(int milliseconds) {
    if (!State.InputOpen) return false;
    const size_t held = static_cast<size_t>(State.End - State.Next);
    if (State.End == Buffer.data() + Buffer.size() || held == 0) {
        std::memmove(Buffer.data(), State.Next, held);
        State.Next = Buffer.data();
        State.End = State.Next + held;
    }
    const auto room = static_cast<size_t>(Buffer.data() + Buffer.size() - State.End);
    size_t got = 0;
    switch (KeySource::Read({State.End, room}, milliseconds, got)) {
    case KeySource::Outcome::Bytes:
        State.End += got;
        return true;
    case KeySource::Outcome::NoneYet:
        return false;
    case KeySource::Outcome::Woken:
        State.Woken = true;
        return false;
    case KeySource::Outcome::Ended:
        break;
    }
    State.InputOpen = false;  // the end of input, or an error that will not go away
    return false;
}

bool NothingHeld() { return State.Next == State.End; }

KeyDecoder::Decoded DecodeHeld(bool moreMayCome) {
    const KeyDecoder::Decoded decoded =
        KeyDecoder::Decode(State.Decoding, std::string_view(State.Next, State.End), moreMayCome);
    State.Next += decoded.Taken;
    return decoded;
}

// The next key of bytes decoded, its first byte waited for `firstWait`
// milliseconds: false when none came then. A terminal sends a key's bytes
// in one go, so each further byte is waited for SequencePause there, and
// for ever on a pipe.
bool NextDecodedKey(int firstWait, Key& key) {
    const int pause = State.Decoding.From == KeyDecoder::Input::Terminal ? SequencePause : WaitForEver;
    if (NothingHeld() && !ReadMore(firstWait)) return false;
    for (;;) {
        const KeyDecoder::Decoded decoded = DecodeHeld(true);
        if (decoded.Whole) {
            key = decoded.Found;
            return true;
        }
        // An LF that belonged to the CR before it: a key begins afresh.
        const bool begun = KeyDecoder::KeyBegun(State.Decoding) || !NothingHeld();
        if (!begun && !ReadMore(firstWait)) return false;
        if (begun && !ReadMore(pause)) {
            key = DecodeHeld(false).Found;
            return true;
        }
    }
}

}  // namespace

void StartForStandardInput() {
    const KeySource::Input input = KeySource::Start();
    const KeyDecoder::Input from =
        input == KeySource::Input::Terminal ? KeyDecoder::Input::Terminal : KeyDecoder::Input::Pipe;
    State = KeyboardState{
        .Current = input == KeySource::Input::Console ? Mode::Console : Mode::Bytes,
        .Decoding = KeyDecoder::Progress{.From = from},
        .Next = Buffer.data(),
        .End = Buffer.data(),
        .InputOpen = true,
    };
}

Key ReadKey() {
    Key key = IgnoredKey;
    if (State.Current == Mode::Console) {
        KeySource::ReadConsoleKey(key, WaitForEver);
        return key;
    }
    if (NextDecodedKey(WaitForEver, key)) return key;
    return TakeWoken() ? IgnoredKey : EnterKey;  // the end of input is Enter for ever
}

bool KeyPressed() {
    Key key = IgnoredKey;
    return State.Current == Mode::Console ? KeySource::ReadConsoleKey(key, 0) : NextDecodedKey(0, key);
}

bool StandardInputIsTerminal() { return KeySource::StandardInput() != KeySource::Input::Other; }

}  // namespace Keyboard
