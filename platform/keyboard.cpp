#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/host_io.h"
#include "platform/terminal_session.h"
#include "platform/utf8.h"

namespace Keyboard {
namespace {

enum class Mode { Scripted, Terminal, Pipe };

// A terminal sends a key's escape sequence in one go; a byte that takes
// longer than this to follow ESC was typed on its own.
constexpr int SequencePause = 50;  // milliseconds
constexpr int WaitForEver = -1;

constexpr Key EnterKey{KeyKind::Enter, 13};
constexpr Key BackspaceKey{KeyKind::Backspace, 8};
constexpr Key EscapeKey{KeyKind::Escape, 27};
constexpr Key LeftArrowKey{KeyKind::LeftArrow, 0};
constexpr Key IgnoredKey{KeyKind::Ignored, 0};

Mode Current = Mode::Scripted;

std::vector<Key> Script;
size_t NextScripted = 0;

// Bytes read but not yet decoded lie between `Next` and `End`, in `Buffer`
// or in the bytes a test gave. `InputFd` is -1 once nothing more can come.
std::array<char, 64 * 1024> Buffer;
std::string GivenBytes;
char* Next = nullptr;
char* End = nullptr;
int InputFd = -1;
bool SkipLineFeed = false;  // a CR ended the last line of a pipe

void UseBytes(char* begin, char* end, int fd) {
    Next = begin;
    End = end;
    InputFd = fd;
    SkipLineFeed = false;
}

// False when nothing is readable within `milliseconds`; trouble is left
// for read() to report.
bool WaitReadable(int milliseconds) {
    pollfd ready{InputFd, POLLIN, 0};
    for (;;) {
        const int found = poll(&ready, 1, milliseconds);
        if (found >= 0) return found > 0;
        if (errno != EINTR) return true;
    }
}

// Reads more bytes behind the ones held, which stay where they are to be
// looked at again. False at the end of input, or when nothing comes within
// `milliseconds`.
bool ReadMore(int milliseconds) {
    if (InputFd < 0) return false;
    const size_t held = static_cast<size_t>(End - Next);
    if (End == Buffer.data() + Buffer.size() || held == 0) {
        std::memmove(Buffer.data(), Next, held);
        Next = Buffer.data();
        End = Next + held;
    }
    if (milliseconds != WaitForEver && !WaitReadable(milliseconds)) return false;
    for (;;) {
        const ssize_t got = HostIo::SafeRead(InputFd, End, static_cast<size_t>(Buffer.data() + Buffer.size() - End));
        if (got > 0) {
            End += got;
            return true;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReadable(milliseconds)) return false;
            continue;
        }
        InputFd = -1;  // the end of input, or an error that will not go away
        return false;
    }
}

// The byte `offset` places after the next one, or -1 when it does not come.
int PeekByte(size_t offset, int milliseconds) {
    while (static_cast<size_t>(End - Next) <= offset) {
        if (!ReadMore(milliseconds)) return -1;
    }
    return static_cast<uint8_t>(Next[offset]);
}

int TakeByte(int milliseconds) {
    const int byte = PeekByte(0, milliseconds);
    if (byte >= 0) ++Next;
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
            Next += held - 1;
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
    if (SkipLineFeed && byte == '\n') byte = TakeByte(WaitForEver);
    SkipLineFeed = false;
    switch (byte) {
    case -1:
    case '\n':
        return EnterKey;
    case '\r':
        SkipLineFeed = true;
        return EnterKey;
    case 8:
        return BackspaceKey;
    case 27:
        return EscapeKey;
    default:
        return CharacterKey(static_cast<uint8_t>(byte), WaitForEver);
    }
}

// ESC [ has been taken: parameters and intermediates up to the final
// byte. A byte that belongs to no sequence breaks it off and is left to be
// a key of its own.
Key ControlSequenceKey() {
    bool plain = true;
    for (;;) {
        const int byte = PeekByte(0, SequencePause);
        if (byte >= 0x40 && byte <= 0x7E) {
            ++Next;
            return plain && byte == 'D' ? LeftArrowKey : IgnoredKey;
        }
        if (byte < 0x20 || byte > 0x3F) return IgnoredKey;
        ++Next;
        plain = false;
    }
}

// Alt sends ESC before a key's own bytes, Alt with Esc another ESC: a run
// of ESCs is taken in one loop, as long as a paste may make it, and then
// what follows the last one; with Alt the whole is a key that is ignored.
Key EscapeSequenceKey() {
    int byte = TakeByte(SequencePause);
    bool withAlt = false;
    while (byte == 27) {
        withAlt = true;
        byte = TakeByte(SequencePause);
    }
    Key key = IgnoredKey;
    if (byte < 0) {
        key = EscapeKey;
    } else if (byte == '[') {
        key = ControlSequenceKey();
    } else if (byte == 'O') {
        key = TakeByte(SequencePause) == 'D' ? LeftArrowKey : IgnoredKey;
    } else {
        CharacterKey(static_cast<uint8_t>(byte), SequencePause);  // Alt with a key: the whole character of it
    }
    return withAlt ? IgnoredKey : key;
}

Key ReadTerminalKey() {
    const int byte = TakeByte(WaitForEver);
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
    Script.clear();
    NextScripted = 0;
    TerminalSession::HandleEndings();
    UseBytes(Buffer.data(), Buffer.data(), STDIN_FILENO);
    if (isatty(STDIN_FILENO)) {
        Current = Mode::Terminal;
        TerminalSession::EnterRawMode();
    } else {
        Current = Mode::Pipe;
    }
}

void StartScripted(std::vector<Key> keys) {
    Current = Mode::Scripted;
    Script = std::move(keys);
    NextScripted = 0;
}

void StartFromBytes(std::string bytes, InputKind kind) {
    Current = kind == InputKind::Terminal ? Mode::Terminal : Mode::Pipe;
    GivenBytes = std::move(bytes);
    UseBytes(GivenBytes.data(), GivenBytes.data() + GivenBytes.size(), -1);
}

Key ReadKey() {
    switch (Current) {
    case Mode::Terminal:
        return ReadTerminalKey();
    case Mode::Pipe:
        return ReadPipeKey();
    case Mode::Scripted:
        break;
    }
    return NextScripted < Script.size() ? Script[NextScripted++] : EnterKey;
}

bool KeyPressed() {
    if (Current == Mode::Scripted) {
        if (NextScripted == Script.size()) return false;
        ++NextScripted;
        return true;
    }
    // The LF of a CR LF that ended the last line is no key of its own.
    if (Current == Mode::Pipe && SkipLineFeed && PeekByte(0, 0) == '\n') {
        ++Next;
        SkipLineFeed = false;
    }
    if (Next == End && !ReadMore(0)) return false;
    ReadKey();
    return true;
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace Keyboard
