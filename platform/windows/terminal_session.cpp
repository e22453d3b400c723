// The program's session on the Windows console. What stands for the
// signals here: the console's control events (Ctrl-C and Ctrl-Break while
// the console processes them, closing the window, logging off, shutting
// down), which come on a thread of their own; an exception nothing
// handles (a crash); and abort. Each gives the console back and leaves the
// include file at a whole line before the program ends the way it would
// have. There is no job control and no stop; the console keeps its size.
#include "platform/terminal_session.h"

#include <csignal>
#include <cstdlib>

#include "platform/files.h"
#include "platform/windows/host.h"

namespace TerminalSession {
namespace {

struct SessionState {
    bool EndingsHandled = false;
    HANDLE Input = nullptr;
    DWORD OriginalMode = 0;  // the console's input mode before raw mode
    UINT OriginalCodePage = 0;
};
SessionState State;

// Read by whichever thread ends the program.
volatile LONG RawMode = 0;
volatile LONG DisplayDrawing = 0;

// Ctrl-C in raw mode is a key (code 3), as on the PC. A console that sends
// the event all the same (wine's, on a terminal that turns the key into a
// signal) has it put into the input as that key. Everything else ends the
// program, with the status Windows gives an end by Ctrl-C.
BOOL WINAPI OnControl(DWORD type) {
    if (type == CTRL_C_EVENT && RawMode) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = 'C';
        key.Event.KeyEvent.uChar.AsciiChar = 3;
        key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        DWORD written = 0;
        WriteConsoleInputA(State.Input, &key, 1, &written);
        return TRUE;
    }
    EndAbruptly();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
    EndAbruptly();
    return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
    EndAbruptly();
    _exit(3);
}

}  // namespace

void HandleEndings() {
    if (State.EndingsHandled) return;
    State.EndingsHandled = true;
    SetConsoleCtrlHandler(OnControl, TRUE);
    SetUnhandledExceptionFilter(OnCrash);
    std::signal(SIGABRT, OnAbort);
    std::atexit(EndAbruptly);
}

// Keys whole, with Ctrl-C one of them, in the PC's code page.
void EnterRawMode() {
    HandleEndings();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) return;
    State.Input = input;
    State.OriginalMode = mode;
    State.OriginalCodePage = GetConsoleCP();
    const DWORD raw = (mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                  ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT));
    SetConsoleCP(437);
    if (SetConsoleMode(input, raw)) InterlockedExchange(&RawMode, 1);
    // Keys typed before now are dropped, as on a terminal.
    FlushConsoleInputBuffer(input);
}

void RestoreTerminal() {
    if (InterlockedExchange(&RawMode, 0) == 0) return;
    SetConsoleMode(State.Input, State.OriginalMode);
    if (State.OriginalCodePage != 0) SetConsoleCP(State.OriginalCodePage);
}

void DisplayInUse(int) { InterlockedExchange(&DisplayDrawing, 1); }

void DisplayFinished() { InterlockedExchange(&DisplayDrawing, 0); }

bool TakeScreenLost() { return false; }

int WakeFd() { return -1; }

void DrainWake() {}

void EndAbruptly() {
    HostFiles::CutToWholeLines();
    RestoreTerminal();
    if (InterlockedExchange(&DisplayDrawing, 0) != 0) ConsoleScreen::GiveBack();
}

void EndWithReport(std::string_view report, int status) {
    EndAbruptly();
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    _exit(status);
}

}  // namespace TerminalSession
