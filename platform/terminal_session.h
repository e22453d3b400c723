// The program's session on the host's terminal: what it changes there, and
// how all of it is given back however the program ends.
//
// Standard input goes into raw mode once, with one switch, and the settings
// it had come back at exit. The display marks the time it has our colours
// or a hidden cursor on the terminal. The ending signals (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT and SIGABRT, which a failing check raises) give both back,
// leave the include file at a whole line,
// and then end the program the way they would have, so that its exit status
// still tells what ended it; one ignored by whoever started the program
// (nohup, a background job) stays ignored. SIGXFSZ is ignored, so that a
// file size limit acts as a full disk: the write fails and says so.
#pragma once

namespace TerminalSession {

// The handlers for the ending signals, SIGXFSZ ignored, and EndAbruptly at
// exit. Safe to call more than once; only the first call does anything.
void HandleEndings();

// Standard input, a terminal, in raw mode: no echo, no line editing, no
// signals, no flow control, a byte at a time. Keys typed before are
// dropped. Handles the endings as well.
void EnterRawMode();

// Gives the terminal back its settings as they were before raw mode. Safe
// to call more than once, and from a signal handler.
void RestoreTerminal();

// The display has begun to draw on the terminal, and has put it right at
// its end (colours reset, cursor shown, a fresh line).
void DisplayInUse();
void DisplayFinished();

// The program ends other than through the display's end: the include file
// being written is cut back to its whole lines (HostFiles::CutToWholeLines),
// the terminal's settings are given back and, while the display is in use, its colours
// are reset, the cursor is shown and a fresh line is begun, so that the
// shell's prompt comes back readable. What the ending signals and the exit
// do; only async-signal-safe calls, and nothing else is done here.
void EndAbruptly();

}  // namespace TerminalSession
