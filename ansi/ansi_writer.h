// The ANSI writer: text to the console with its ESC [ sequences carried out.
//
// The parser (WriteText, WriteChar) takes the text one character at a time,
// moves the cursor itself for carriage return, line feed and backspace,
// shows ordinary characters, and hands each complete sequence to
// ExecuteCommand as its command text: the parameter characters and the final
// letter, without the ESC and the '['. A sequence may be spread over any
// number of calls. Nothing here ever fails towards the caller: what is not
// understood is shown as text or ignored, and the console is never asked for
// a position or colour out of range. Far from a text's end, the parser
// keeps what colour commands do through AfterColourCommand, and gives the
// console the characters they colour in one go.
#pragma once

#include <cstdint>
#include <string_view>

namespace AnsiWriter {

// Writes the text through WriteChar, first character to last.
void WriteText(std::string_view text);
// One character, given as a one-character string; an empty string writes
// nothing and only the first character of a longer one counts.
void WriteChar(std::string_view character);

// Carries out one command text on the console. Unknown commands do nothing.
void ExecuteCommand(std::string_view command);
// The attribute a colour command ("1;33m") makes of `attribute`: what
// ExecuteCommand sets.
uint8_t AfterColourCommand(std::string_view command, uint8_t attribute);

// Back to the state a program starts with: for a program that writes one
// text twice over on a console started afresh (the second pass then draws
// exactly what the first did), and for tests that run many cases in one
// process.
void ResetParser();         // Normal, nothing pending
void ResetSavedPosition();  // saved row and column 0
inline void StartAgain() {
    ResetParser();
    ResetSavedPosition();
}

}  // namespace AnsiWriter
