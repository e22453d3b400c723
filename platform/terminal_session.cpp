#include "platform/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/host_io.h"

namespace TerminalSession {
namespace {

// SIGABRT too: a failure that aborts must not leave the terminal raw.
constexpr int Endings[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};

struct SessionState {
    termios Original{};  // the terminal's settings before raw mode
    bool EndingsHandled = false;
};
SessionState State;

// The two marks the signal handler reads stay apart from the state, as
// volatile sig_atomic_t: the only kind a handler may read while the rest of
// the program writes it.
volatile sig_atomic_t RawMode = 0;
volatile sig_atomic_t DisplayDrawing = 0;

void ResetDisplay() {
    if (!DisplayDrawing) return;
    DisplayDrawing = 0;
    static constexpr char reset[] = "\x1b[0m\x1b[?25h\r\n\x1b[K";
    size_t written = 0;
    HostIo::FullWrite(STDOUT_FILENO, reset, sizeof reset - 1, written);
}

// The terminal is put right, then the signal ends the program the way it
// would have: the default action, with the signal no longer blocked.
void OnEndingSignal(int number) {
    EndAbruptly();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(number, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _exit(128 + number);
}

}  // namespace

void HandleEndings() {
    if (State.EndingsHandled) return;
    State.EndingsHandled = true;
    struct sigaction handler {};
    handler.sa_handler = OnEndingSignal;
    sigemptyset(&handler.sa_mask);
    for (const int number : Endings) sigaddset(&handler.sa_mask, number);
    for (const int number : Endings) {
        struct sigaction before {};
        sigaction(number, nullptr, &before);
        // Ignored by whoever started the program: it stays ignored.
        if (before.sa_handler != SIG_IGN) sigaction(number, &handler, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
    std::atexit(EndAbruptly);
}

void EnterRawMode() {
    HandleEndings();
    if (tcgetattr(STDIN_FILENO, &State.Original) != 0) return;
    termios raw = State.Original;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    RawMode = 1;
    // Keys typed before now went through line editing (an Enter became a
    // line feed), so they are dropped rather than misread.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) RawMode = 0;
}

void RestoreTerminal() {
    if (!RawMode) return;
    // Never waits for output to drain: this also runs in a signal handler.
    tcsetattr(STDIN_FILENO, TCSANOW, &State.Original);
    RawMode = 0;
}

void DisplayInUse() { DisplayDrawing = 1; }

void DisplayFinished() { DisplayDrawing = 0; }

void EndAbruptly() {
    HostFiles::CutToWholeLines();
    RestoreTerminal();
    ResetDisplay();
}

}  // namespace TerminalSession
