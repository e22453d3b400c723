#include "platform/keyboard.h"

#include <array>
#include <cstring>

#include "core/cp437.h"
#include "core/utf8.h"
#include "platform/key_source.h"

namespace Keyboard {
namespace {

// Terminal and Pipe decode bytes; Console takes the keys the host's
// console gives whole (KeySource::ReadConsoleKey).
enum class Mode { Scripted, Terminal, Pipe, Console };

// A terminal sends a key's escape sequence in one go; a byte that takes
// longer than this to follow ESC was typed on its own.
constexpr int SequencePause = 50;  // milliseconds
constexpr int WaitForEver = -1;

constexpr Key EnterKey{KeyKind::Enter, 13};
constexpr Key BackspaceKey{KeyKind::Backspace, 8};
constexpr Key EscapeKey{KeyKind::Escape, 27};
constexpr Key LeftArrowKey{KeyKind::LeftArrow, 0};
constexpr Key IgnoredKey{KeyKind::Ignored, 0};

// Where the keys come from and how far they have been taken; a start sets
// it afresh. Bytes read but not yet decoded lie between `Next` and `End`,
// in one of the two stores below. `InputOpen` is false once nothing more can
// come from standard input.
struct KeyboardState {
    Mode Current = Mode::Scripted;
    std::vector<Key> Script{};
    size_t NextScripted = 0;
    char* Next = nullptr;
    char* End = nullptr;
    bool InputOpen = false;
    bool SkipLineFeed = false;  // a CR ended the last line of a pipe
    // A wait for a key ended because a signal lost the screen: the key read
    // is then an ignored one, and the display catches up before the next.
    bool Woken = false;
};
KeyboardState State;

// Only storage: which of its bytes are held is the state's to say. What
// standard input gives is read into Buffer; bytes given for a test are kept
// in GivenBytes.
std::array<char, 64 * 1024> Buffer;
std::string GivenBytes;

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

// The byte `offset` places after the next one, or -1 when it does not come.
int PeekByte(size_t offset, int milliseconds) {
    while (static_cast<size_t>(State.End - State.Next) <= offset) {
        if (!ReadMore(milliseconds)) return -1;
    }
    return static_cast<uint8_t>(State.Next[offset]);
}

int TakeByte(int milliseconds) {
    const int byte = PeekByte(0, milliseconds);
    if (byte >= 0) ++State.Next;
    return byte;
}

// The character that begins with `lead` (already taken) as a key, its
// bytes looked at as they come, so that a byte that cannot belong to it is
// never waited for. A byte that does not begin a whole, valid UTF-8
// character stands for itself.
Key CharacterKey(uint8_t lead, int milliseconds) {
    char bytes[Utf8::LongestForm] = {static_cast<char>(lead)};
    size_t held = 1;
    for (;;) {
        const Utf8::Decoded decoded = Utf8::Decode(std::string_view(bytes, held));
        if (decoded.Found == Utf8::Outcome::Invalid) return {KeyKind::Character, lead};
        if (decoded.Found == Utf8::Outcome::Whole) {
            State.Next += held - 1;
            const int code = Cp437::FromUnicode(decoded.Character);
            return code < 0 ? IgnoredKey : Key{KeyKind::Character, static_cast<uint8_t>(code)};
        }
        const int byte = PeekByte(held - 1, milliseconds);
        if (byte < 0) return {KeyKind::Character, lead};
        bytes[held++] = static_cast<char>(byte);
    }
}

// Pipe or file: no escape sequences, Unix line ends.
Key ReadPipeKey() {
    int byte = TakeByte(WaitForEver);
    if (State.SkipLineFeed && byte == '\n') byte = TakeByte(WaitForEver);
    State.SkipLineFeed = false;
    if (byte < 0 && TakeWoken()) return IgnoredKey;
    switch (byte) {
    case -1:
    case '\n':
        return EnterKey;
    case '\r':
        State.SkipLineFeed = true;
        return EnterKey;
    case 8:
        return BackspaceKey;
    case 27:
        return EscapeKey;
    default:
        return CharacterKey(static_cast<uint8_t>(byte), WaitForEver);
    }
}

bool IsFinalByte(int byte) { return byte >= 0x40 && byte <= 0x7E; }

// ESC [ or ESC O has been taken: parameters and intermediates up to the
// final byte; the Left arrow is the final D alone. rxvt ends its keys with
// Shift by `$` after the parameters. A byte that belongs to no sequence
// breaks it off and is left to be a key of its own.
Key SequenceRestKey() {
    bool plain = true;
    for (;;) {
        const int byte = PeekByte(0, SequencePause);
        if (IsFinalByte(byte) || (byte == '$' && !plain)) {
            ++State.Next;
            return plain && byte == 'D' ? LeftArrowKey : IgnoredKey;
        }
        if (byte < 0x20 || byte > 0x3F) return IgnoredKey;
        ++State.Next;
        plain = false;
    }
}

// ESC [ has been taken. The Linux console's F1 to F5 are ESC [ [ and a
// letter.
Key ControlSequenceKey() {
    if (PeekByte(0, SequencePause) != '[') return SequenceRestKey();
    ++State.Next;
    if (IsFinalByte(PeekByte(0, SequencePause))) ++State.Next;
    return IgnoredKey;
}

// Alt sends ESC before a key's own bytes, Alt with Esc another ESC: a run
// of ESCs is taken in one loop, as long as a paste may make it, and then
// what follows the last one; after two or more the whole is a key that is
// ignored. A lone ESC followed by a byte that cannot go on a sequence (not
// `[` or `O`) was Esc typed quickly before another key: Esc, and the byte
// is left to be that key.
Key EscapeSequenceKey() {
    int byte = PeekByte(0, SequencePause);
    bool withAlt = false;
    while (byte == 27) {
        ++State.Next;
        withAlt = true;
        byte = PeekByte(0, SequencePause);
    }
    if (byte < 0) return withAlt ? IgnoredKey : EscapeKey;
    if (byte != '[' && byte != 'O') {
        if (!withAlt) return EscapeKey;
        ++State.Next;
        CharacterKey(static_cast<uint8_t>(byte), SequencePause);  // Alt with a key: the whole character of it
        return IgnoredKey;
    }
    ++State.Next;
    const Key key = byte == '[' ? ControlSequenceKey() : SequenceRestKey();
    return withAlt ? IgnoredKey : key;
}

Key ReadTerminalKey() {
    const int byte = TakeByte(WaitForEver);
    if (byte < 0 && TakeWoken()) return IgnoredKey;
    switch (byte) {
    case -1:
    case '\r':
        return EnterKey;
    case 8:
    case 127:
        return BackspaceKey;
    case 27:
        return EscapeSequenceKey();
    default:
        return CharacterKey(static_cast<uint8_t>(byte), SequencePause);
    }
}

}  // namespace

void StartForStandardInput() {
    const KeySource::Input input = KeySource::Start();
    State = KeyboardState{
        .Current = input == KeySource::Input::Terminal  ? Mode::Terminal
                   : input == KeySource::Input::Console ? Mode::Console
                                                        : Mode::Pipe,
        .Next = Buffer.data(),
        .End = Buffer.data(),
        .InputOpen = true,
    };
}

void StartScripted(std::vector<Key> keys) {
    State = KeyboardState{.Current = Mode::Scripted, .Script = std::move(keys)};
}

void StartFromBytes(std::string bytes, InputKind kind) {
    GivenBytes = std::move(bytes);
    State = KeyboardState{
        .Current = kind == InputKind::Terminal ? Mode::Terminal : Mode::Pipe,
        .Next = GivenBytes.data(),
        .End = GivenBytes.data() + GivenBytes.size(),
    };
}

Key ReadKey() {
    switch (State.Current) {
    case Mode::Terminal:
        return ReadTerminalKey();
    case Mode::Pipe:
        return ReadPipeKey();
    case Mode::Console: {
        Key key = IgnoredKey;
        KeySource::ReadConsoleKey(key, WaitForEver);
        return key;
    }
    case Mode::Scripted:
        break;
    }
    return State.NextScripted < State.Script.size() ? State.Script[State.NextScripted++] : EnterKey;
}

bool KeyPressed() {
    if (State.Current == Mode::Scripted) {
        if (State.NextScripted == State.Script.size()) return false;
        ++State.NextScripted;
        return true;
    }
    if (State.Current == Mode::Console) {
        Key key = IgnoredKey;
        return KeySource::ReadConsoleKey(key, 0);
    }
    // The LF of a CR LF that ended the last line is no key of its own.
    if (State.Current == Mode::Pipe && State.SkipLineFeed && PeekByte(0, 0) == '\n') {
        ++State.Next;
        State.SkipLineFeed = false;
    }
    if (State.Next == State.End && !ReadMore(0)) return false;
    ReadKey();
    return true;
}

bool StandardInputIsTerminal() { return KeySource::StandardInput() != KeySource::Input::Other; }

}  // namespace Keyboard
