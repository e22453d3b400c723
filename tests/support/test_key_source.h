// Standard input for tests: linked in place of the host's own part of the
// keyboard (platform/key_source.h), it gives the bytes set here, as a
// terminal in raw mode or a pipe would, to Keyboard::StartForStandardInput.
#pragma once

#include <string>

namespace TestKeySource {

enum class As { Terminal, Pipe };

// From the next start of the keyboard, standard input carries `bytes`.
// Once they are read, a terminal is a pause in typing that lasts for ever
// and a pipe is at its end. Taken a few bytes at a time, so that keys span
// reads as they do on a real pipe.
void Give(std::string bytes, As as);

// How many reads since then would have waited for ever for bytes that had
// not come.
int WaitsForEver();

}  // namespace TestKeySource
