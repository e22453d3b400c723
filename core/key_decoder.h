// Keys from the bytes of standard input, the same on every host: a
// terminal in raw mode, or a pipe or a file.
//
// Terminal: Enter is CR, Backspace 127 or 8, the Left arrow ESC [ D or
// ESC O D, a lone ESC Esc; other key sequences are taken whole and are a
// key that is ignored, and so is any key with Alt (ESC before its bytes).
// Pipe: no sequences; LF, or CR with the LF that directly follows it, is
// Enter, 8 Backspace, 27 Esc. On both, UTF-8 is decoded into CP437 codes:
// a character CP437 lacks is a key that is ignored, and a byte that begins
// no whole, valid character is the code of the same value.
//
// The decoder holds no bytes: the caller does, and gives them each time,
// with whether more may still come. A key is decided as soon as its bytes
// tell it; a byte that cannot belong to it is left for the next key.
// Runs of any length (ESC after ESC, a sequence's parameters) are taken as
// they come, so that the caller never holds more than a character's
// bytes beyond what it read last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace KeyDecoder {

enum class KeyKind { Character, Enter, Backspace, LeftArrow, Escape, Ignored };

struct Key {
    KeyKind Kind;
    uint8_t Code;  // the character, for KeyKind::Character
};

enum class Input { Terminal, Pipe };

// How far the decoder is between two calls.
enum class Phase {
    BetweenKeys,
    Escape,            // ESC taken, maybe more ESCs (Alt)
    ControlSequence,   // ESC [ taken
    LinuxFunctionKey,  // ESC [ [ taken: the Linux console's F1 to F5 end in one letter
    SequenceRest,      // ESC [ or ESC O, and maybe parameters, taken: up to the final byte
};

// The decoding of one input: starts as given, and each call moves it on.
// `WithAlt` and `Plain` mean something only within a key's escape
// sequence; `AfterCarriageReturn` only between keys of a pipe.
struct Progress {
    Input From = Input::Pipe;
    Phase At = Phase::BetweenKeys;
    bool WithAlt = false;              // ESC came after ESC: the key has Alt, and is ignored
    bool Plain = true;                 // no parameter or intermediate byte in the sequence yet
    bool AfterCarriageReturn = false;  // a CR ended the last line: an LF right after it is part of it
};

struct Decoded {
    bool Whole;    // `Key` is decided
    Key Found;     // the key, when Whole
    size_t Taken;  // bytes of `held` used up, whole key or not
};

// Goes on with the bytes `held` (those left over from the last call first,
// then any read since). Not Whole: the bytes taken are used up, and the
// rest wants more; `moreMayCome` false decides the key begun with what is
// held. Nothing held and no key begun is never Whole.
Decoded Decode(Progress& progress, std::string_view held, bool moreMayCome);

// True while a key has begun and is not yet decided: its next byte is a
// short wait away on a terminal, and a wait for ever on a pipe.
bool KeyBegun(const Progress& progress);

}  // namespace KeyDecoder
