// The host's keyboard: single keys with their CP437 character codes.
//
// Standard input a terminal: raw mode for the whole run (no echo, no line
// editing, no signals, no flow control; see TerminalSession), its bytes
// decoded as a terminal's (core/key_decoder.h). Standard input anything
// else: its bytes decoded as a pipe's, and the end of input is Enter for
// ever after. Standard input a Windows console: its key events, read whole
// in code page 437 (Enter, Backspace, Left, Esc, a character by its code,
// Ctrl-C code 3; other keys ignored, modifiers alone no key).
#pragma once

#include "core/key_decoder.h"

namespace Keyboard {

using KeyDecoder::Key;
using KeyDecoder::KeyKind;

// Reads from standard input, in raw mode when it is a terminal; the
// terminal is given back however the program ends.
void StartForStandardInput();

// Waits for the next key.
Key ReadKey();

// Takes the next key if one has been typed, without waiting for one: true
// when there was one. The end of input is no key here.
bool KeyPressed();

bool StandardInputIsTerminal();

}  // namespace Keyboard
