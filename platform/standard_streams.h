// Standard output and standard error as text streams, for what a program
// says besides its screen: usage, its version, and one-line messages.
#pragma once

#include <string_view>

namespace StandardStreams {

// The bytes as they are; a failing write is not reported (there is no
// better place left to report it).
void ToOutput(std::string_view text);
void ToError(std::string_view text);
// The bytes to standard output, every one of them: 0, or the errno of what
// stopped them (HostIo::CheckedWrite), for the caller to report.
int ToOutputChecked(std::string_view text);

// True when standard error is the very terminal the screen is drawn on
// (standard output a terminal, and standard error the same one): a message
// there would be drawn over the screen.
bool ErrorIsTheScreen();

}  // namespace StandardStreams
