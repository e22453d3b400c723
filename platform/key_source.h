// Standard input as the keyboard reads it: the host's part of the keyboard
// (keyboard.cpp decodes, this reads). Inside the host layer only.
#pragma once

#include <cstddef>
#include <span>

#include "platform/keyboard.h"

namespace KeySource {

// What standard input is: a terminal that sends bytes, a console that
// gives key events whole, or anything else (a pipe, a file).
enum class Input { Terminal, Console, Other };
Input StandardInput();

// Takes standard input for the run: a terminal or a console is put into
// raw mode (see TerminalSession), given back however the program ends.
Input Start();

enum class Outcome {
    Bytes,    // `got` bytes, at least one, are in `room`
    NoneYet,  // nothing came within the time given
    Woken,    // a wait for ever ended because the screen was lost
    Ended,    // the end of input, or an error that will not go away
};
// The next bytes of standard input (a terminal or anything else), waiting
// at most `milliseconds`, or for ever when it is -1.
Outcome Read(std::span<char> room, int milliseconds, size_t& got);

// The console's next key, waiting at most `milliseconds` (-1 for ever):
// false when none came. Only for Input::Console.
bool ReadConsoleKey(Keyboard::Key& key, int milliseconds);

}  // namespace KeySource
