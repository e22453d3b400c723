// Standard input for tests and benchmarks: linked in place of the host's
// own part of the keyboard (platform/key_source.h), it gives the keyboard
// the bytes or the keys set here.
#pragma once

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace TestKeySource {

enum class As { Terminal, Pipe };

// From the next start of the keyboard, standard input carries `bytes`, as
// a terminal in raw mode or a pipe. Once they are read, a terminal is a
// pause in typing that lasts for ever and a pipe is at its end. Taken a few
// bytes at a time, so that keys span reads as they do on a real pipe.
void Give(std::string bytes, As as);

// How many reads since then would have waited for ever for bytes that had
// not come.
int WaitsForEver();

// Starts the keyboard on a console that gives `keys` whole, one by one;
// once they are used up a wait for a key gets Enter, for ever, and
// Keyboard::KeyPressed finds none.
void StartTyped(std::vector<Keyboard::Key> keys);

}  // namespace TestKeySource
