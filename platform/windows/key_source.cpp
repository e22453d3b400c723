// Standard input on Windows: the console's key events read whole, or the
// bytes of a pipe or a file.
#include "platform/key_source.h"

#include "platform/host_io.h"
#include "platform/terminal_session.h"
#include "platform/windows/host.h"

namespace KeySource {
namespace {

using Keyboard::Key;
using Keyboard::KeyKind;

constexpr int WaitForEver = -1;

// A key held down comes as one event with a repeat count.
struct ConsoleKeys {
    Key Repeated{KeyKind::Ignored, 0};
    WORD RepeatsLeft = 0;
};
ConsoleKeys Keys;

HANDLE StandardInputHandle() { return GetStdHandle(STD_INPUT_HANDLE); }

bool IsModifier(WORD key) {
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
    }
}

// A key that has no character is ignored (arrows but Left, function keys...);
// a modifier pressed alone is no key at all.
bool AsKey(const KEY_EVENT_RECORD& event, Key& key) {
    if (!event.bKeyDown || IsModifier(event.wVirtualKeyCode)) return false;
    const auto code = static_cast<uint8_t>(event.uChar.AsciiChar);
    switch (event.wVirtualKeyCode) {
    case VK_RETURN: key = {KeyKind::Enter, 13}; break;
    case VK_BACK: key = {KeyKind::Backspace, 8}; break;
    case VK_LEFT: key = {KeyKind::LeftArrow, 0}; break;
    case VK_ESCAPE: key = {KeyKind::Escape, 27}; break;
    default: key = code != 0 ? Key{KeyKind::Character, code} : Key{KeyKind::Ignored, 0}; break;
    }
    return true;
}

}  // namespace

Input StandardInput() { return WindowsHost::IsConsole(StandardInputHandle()) ? Input::Console : Input::Other; }

Input Start() {
    TerminalSession::HandleEndings();
    Keys = ConsoleKeys{};
    const Input input = StandardInput();
    if (input == Input::Console) TerminalSession::EnterRawMode();
    return input;
}

// A pipe is asked how much it holds before a wait that may not last; a
// file always has its next bytes, or its end.
Outcome Read(std::span<char> room, int milliseconds, size_t& got) {
    got = 0;
    const HANDLE input = StandardInputHandle();
    if (milliseconds != WaitForEver && GetFileType(input) == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return Outcome::Ended;
        if (available == 0) {
            if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
            return Outcome::NoneYet;
        }
    }
    const ssize_t n = HostIo::SafeRead(WindowsHost::FromHandle(input), room.data(), room.size());
    if (n <= 0) return Outcome::Ended;
    got = static_cast<size_t>(n);
    return Outcome::Bytes;
}

bool ReadConsoleKey(Key& key, int milliseconds) {
    if (Keys.RepeatsLeft > 0) {
        --Keys.RepeatsLeft;
        key = Keys.Repeated;
        return true;
    }
    const HANDLE input = StandardInputHandle();
    const DWORD wait = milliseconds == WaitForEver ? INFINITE : static_cast<DWORD>(milliseconds);
    for (;;) {
        if (WaitForSingleObject(input, wait) != WAIT_OBJECT_0) return false;
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) return false;
        if (record.EventType == KEY_EVENT && AsKey(record.Event.KeyEvent, key)) {
            const WORD repeats = record.Event.KeyEvent.wRepeatCount;
            Keys = ConsoleKeys{key, static_cast<WORD>(repeats > 1 ? repeats - 1 : 0)};
            return true;
        }
        if (milliseconds == 0) {
            DWORD waiting = 0;
            if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return false;
        }
    }
}

}  // namespace KeySource
