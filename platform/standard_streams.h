// Standard output and standard error as text streams, for what a program
// says besides its screen: usage, its version, and one-line messages.
#pragma once

#include <string_view>

namespace StandardStreams {

// The bytes as they are. ToOutput returns 0, or the error number (as the
// files' operations map the host's refusals) of a write that failed, for
// the caller to report on standard error; a failure of ToError is not
// reported (there is no better place left to report it).
int ToOutput(std::string_view text);
void ToError(std::string_view text);
// The bytes to standard output, every one of them: 0, or the errno of what
// stopped them (HostIo::CheckedWrite), for the caller to report.
int ToOutputChecked(std::string_view text);

// True when standard error is the very terminal the screen is drawn on
// (standard output a terminal, and standard error the same one): a message
// there would be drawn over the screen.
bool ErrorIsTheScreen();

}  // namespace StandardStreams
