// The program's session on the host's terminal: what it changes there, and
// how all of it is given back however the program ends or stops.
//
// Standard input goes into raw mode once, with one switch, and the settings
// it had come back at exit. The display marks the time it has our colours
// or a hidden cursor on the terminal. Every signal whose default action
// ends the program and that can be caught (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGABRT, which a failing check raises, the crashes SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGPIPE in the argument mode, and the rest) gives both back, leaves the include
// file at a whole line, and then ends the program the way it would have,
// so that its exit status still tells what ended it; one ignored by whoever
// started the program (nohup, a background job) stays ignored. SIGXFSZ is
// ignored, so that a file size limit acts as a full disk: the write fails
// and says so.
//
// Job control: SIGTSTP, SIGTTIN and SIGTTOU give the terminal back and stop
// the program; once it is continued (SIGCONT) and in the foreground, raw
// mode is taken again and the screen counts as lost, to be drawn whole;
// continued in the background, a program in raw mode stops again (SIGTTIN)
// until it is continued in the foreground. A change of the terminal's
// size (SIGWINCH) loses the screen too. Either wakes a wait for a key
// (WakeFd).
//
// On Windows the endings are the console's control events, an unhandled
// exception and abort; there is no stop and no change of size, and the
// console's input mode, code pages, cursor and colours are what is given
// back.
#pragma once

#include <string_view>

namespace TerminalSession {

// The handlers for the ending and stopping signals, SIGCONT and SIGWINCH,
// SIGXFSZ ignored, and EndAbruptly at exit. Safe to call more than once;
// only the first call does anything.
void HandleEndings();

// Standard input, a terminal, in raw mode: no echo, no line editing, no
// signals, no flow control, a byte at a time. Keys typed before are
// dropped. Handles the endings as well.
void EnterRawMode();

// Gives the terminal back its settings as they were before raw mode. Safe
// to call more than once, and from a signal handler. Raw mode is not taken
// again after it.
void RestoreTerminal();

// The display has begun to draw on the terminal behind `fd`, and has put
// it right at its end (colours reset, cursor shown, a fresh line).
void DisplayInUse(int fd);
void DisplayFinished();

// True once after the terminal's screen was lost (the program continued
// after a stop, or the terminal changed its size): the display then asks
// the terminal's size again and draws every cell.
bool TakeScreenLost();

// Readable while a signal has lost the screen since the last DrainWake, so
// that a wait for a key can end and let the display catch up; -1 until the
// display draws on a terminal (DisplayInUse), as only a screen drawn there
// can be lost.
int WakeFd();
void DrainWake();

// The program ends other than through the display's end: the include file
// being written is cut back to its whole lines (HostFiles::CutToWholeLines),
// the terminal's settings are given back and, while the display is in use, its colours
// are reset, the cursor is shown and a fresh line is begun, so that the
// shell's prompt comes back readable. What the ending signals and the exit
// do; only async-signal-safe calls, and nothing else is done here.
void EndAbruptly();

// The program ends at once, where nothing else can be done (memory refused
// where no fatal error report could catch it): EndAbruptly, then `report`
// written plainly where the display goes (standard error on Windows), and
// the process exits with `status`, running nothing more.
[[noreturn]] void EndWithReport(std::string_view report, int status);

}  // namespace TerminalSession
