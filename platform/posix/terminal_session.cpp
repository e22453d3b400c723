#include "platform/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"
#include "platform/host_io.h"

namespace TerminalSession {
namespace {

// Every signal whose default action ends the process and that can be
// caught, apart from SIGXFSZ (ignored, see the header) and the real-time
// signals, which are added in a loop. SIGABRT too: a failure that aborts
// must not leave the terminal raw. SIGPIPE too: a script's reader that
// has gone (`2>&1 | grep -q`) ends the run like any other ending, at a
// whole line; the display then ignores it, a closed pipe ending its
// output, not the run.
constexpr int Endings[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGABRT,   SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGTRAP,
                           SIGSYS,  SIGPWR,  SIGSTKFLT, SIGIO,   SIGPIPE};
constexpr int Stops[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct SessionState {
    termios Original{};  // the terminal's settings before raw mode
    termios Raw{};       // and in raw mode
    bool EndingsHandled = false;
    int WakeRead = -1;  // the self-pipe the signals write into
    int WakeWrite = -1;
};
SessionState State;

// The marks the signal handlers read stay apart from the state, as
// volatile sig_atomic_t: the only kind a handler may read while the rest of
// the program writes it.
volatile sig_atomic_t RawMode = 0;      // the terminal is raw now
volatile sig_atomic_t RawWanted = 0;    // and is to be raw again after a stop
volatile sig_atomic_t DisplayDrawing = 0;
volatile sig_atomic_t DisplayFd = STDOUT_FILENO;
volatile sig_atomic_t ScreenLost = 0;

void WriteToDisplay(const char* text, size_t size) {
    size_t written = 0;
    HostIo::FullWrite(DisplayFd, text, size, written);
}

void ResetDisplay() {
    if (!DisplayDrawing) return;
    DisplayDrawing = 0;
    static constexpr char reset[] = "\x1b[0m\x1b[?25h\r\n\x1b[K";
    WriteToDisplay(reset, sizeof reset - 1);
}

// The handler set, in one call that also says what was there before:
// ignored by whoever started the program, the signal is ignored again at
// once, and stays so. One that came in between must not reach the handler:
// every signal is held while the handlers are set (HandleEndings), or
// the one set is a stop's own, whose action before was never to ignore it;
// a held signal is dropped when it is ignored again, as it would have been.
void Install(int number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    struct sigaction before {};
    sigaction(number, &action, &before);
    if (before.sa_handler == SIG_IGN) sigaction(number, &before, nullptr);
}

// The signal's own action, with the signal no longer blocked: for an
// ending signal the end, for a stopping one the stop, from which it
// returns once the program is continued.
void TakeDefaultAction(int number) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(number, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
}

// The terminal is put right, then the signal ends the program the way it
// would have.
void OnEndingSignal(int number) {
    EndAbruptly();
    TakeDefaultAction(number);
    _exit(128 + number);
}

void LoseScreen() {
    ScreenLost = 1;
    if (State.WakeWrite < 0) return;
    const char wake = 1;
    const ssize_t ignored = write(State.WakeWrite, &wake, 1);  // a full pipe already wakes
    (void)ignored;
}

bool InForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Another process group has the terminal (not one that has lost it).
bool InBackground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground != getpgrp();
}

void OnStopSignal(int number);

bool Handled(int number, void (*handler)(int)) {
    struct sigaction now {};
    return sigaction(number, nullptr, &now) == 0 && now.sa_handler == handler;
}

// Continued: raw mode again and the screen drawn anew, in the foreground
// only. Continued in the background (bg), a program that reads its keys
// from the terminal stops again at once with SIGTTIN, as its next read
// would stop it, rather than draw over the shell; `fg` continues it in the
// foreground. (Not when SIGTTIN was ignored at start; in a process group
// the shell has left, the system does not stop it.)
void Resume() {
    if (RawWanted && !RawMode && InBackground() && Handled(SIGTTIN, OnStopSignal)) {
        TakeDefaultAction(SIGTTIN);
        Install(SIGTTIN, OnStopSignal, SA_RESTART);
    }
    if (RawWanted && !RawMode && InForeground() && tcsetattr(STDIN_FILENO, TCSANOW, &State.Raw) == 0) RawMode = 1;
    LoseScreen();
}

void OnContinue(int) {
    const int saved = errno;
    Resume();
    errno = saved;
}

void OnWindowChange(int) {
    const int saved = errno;
    LoseScreen();
    errno = saved;
}

// The shell gets its terminal as it gave it, colours reset and the cursor
// shown; the program stops, and goes on from here when continued.
void OnStopSignal(int number) {
    const int saved = errno;
    if (RawMode) tcsetattr(STDIN_FILENO, TCSANOW, &State.Original);
    RawMode = 0;
    if (DisplayDrawing) {
        static constexpr char plain[] = "\x1b[0m\x1b[?25h\r\n";
        WriteToDisplay(plain, sizeof plain - 1);
    }
    TakeDefaultAction(number);
    Install(number, OnStopSignal, SA_RESTART);
    Resume();
    errno = saved;
}

// Only a screen drawn on a terminal can be lost: the pipe is opened when
// the drawing begins, and told at once of a loss that came before it.
void OpenWakePipe() {
    if (State.WakeRead >= 0) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    State.WakeRead = ends[0];
    State.WakeWrite = ends[1];
    if (ScreenLost) LoseScreen();
}

}  // namespace

void HandleEndings() {
    if (State.EndingsHandled) return;
    State.EndingsHandled = true;
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &before);
    for (const int number : Endings) Install(number, OnEndingSignal, 0);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) Install(number, OnEndingSignal, 0);
    // A stop may come in the middle of a change to the terminal: it is
    // begun again afterwards.
    for (const int number : Stops) Install(number, OnStopSignal, SA_RESTART);
    Install(SIGCONT, OnContinue, SA_RESTART);
    Install(SIGWINCH, OnWindowChange, SA_RESTART);
    signal(SIGXFSZ, SIG_IGN);
    sigprocmask(SIG_SETMASK, &before, nullptr);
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
    State.Raw = raw;
    RawMode = 1;
    RawWanted = 1;
    // Keys typed before now went through line editing (an Enter became a
    // line feed), so they are dropped rather than misread.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) RawMode = 0;
}

void RestoreTerminal() {
    RawWanted = 0;
    if (!RawMode) return;
    // Never waits for output to drain: this also runs in a signal handler.
    tcsetattr(STDIN_FILENO, TCSANOW, &State.Original);
    RawMode = 0;
}

void DisplayInUse(int fd) {
    DisplayFd = fd;
    DisplayDrawing = 1;
    OpenWakePipe();
}

void DisplayFinished() { DisplayDrawing = 0; }

bool TakeScreenLost() {
    if (!ScreenLost) return false;
    ScreenLost = 0;
    return true;
}

int WakeFd() { return State.WakeRead; }

void DrainWake() {
    char drained[64];
    while (State.WakeRead >= 0 && read(State.WakeRead, drained, sizeof drained) > 0) {
    }
}

void EndAbruptly() {
    HostFiles::CutToWholeLines();
    RestoreTerminal();
    ResetDisplay();
}

void EndWithReport(std::string_view report, int status) {
    EndAbruptly();
    WriteToDisplay(report.data(), report.size());
    _exit(status);
}

}  // namespace TerminalSession
