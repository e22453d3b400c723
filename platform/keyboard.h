// The host's keyboard: single keys with their CP437 character codes.
//
// Standard input a terminal: raw mode for the whole run (no echo, no line
// editing, no signals, no flow control; see TerminalSession), Enter is CR, Backspace 127 or 8,
// Left arrow ESC [ D or ESC O D, a lone ESC Esc; other key sequences are read
// whole and ignored. Standard input anything else: every decoded character
// is a key by its code (8 Backspace, 27 Esc), LF or CR (with a directly
// following LF) is Enter, and the end of input is Enter for ever after.
// UTF-8 is decoded into CP437 codes; characters CP437 lacks are ignored and a
// byte that is not valid UTF-8 is the code of the same value.
// Standard input a Windows console: its key events, read whole in code
// page 437 (Enter, Backspace, Left, Esc, a character by its code, Ctrl-C
// code 3; other keys ignored, modifiers alone no key).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Keyboard {

enum class KeyKind { Character, Enter, Backspace, LeftArrow, Escape, Ignored };

struct Key {
    KeyKind Kind;
    uint8_t Code;  // the character, for KeyKind::Character
};

// Reads from standard input, in raw mode when it is a terminal; the
// terminal is given back however the program ends.
void StartForStandardInput();
// Keys given in advance, for tests; when they run out, Enter for ever.
void StartScripted(std::vector<Key> keys);

// The bytes standard input would carry, decoded as from a terminal in raw
// mode or from a pipe, for tests. Their end is a pause in typing on the
// terminal and the end of input on the pipe; once they are used up, Enter
// for ever.
enum class InputKind { Terminal, Pipe };
void StartFromBytes(std::string bytes, InputKind kind);

// Waits for the next key.
Key ReadKey();

// Takes the next key if one has been typed, without waiting for one: true
// when there was one. The end of input is no key here.
bool KeyPressed();

bool StandardInputIsTerminal();

}  // namespace Keyboard
