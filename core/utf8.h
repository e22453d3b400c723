// UTF-8, the host's text: the one decoder and encoder of the programs.
//
// The decoder is strict: only the shortest form of a character counts, and
// no surrogate (U+D800 to U+DFFF) or value beyond U+10FFFF is a character.
// A byte that does not begin a whole, valid character is left to the
// caller, which decides what it stands for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {

inline constexpr size_t LongestForm = 4;  // bytes of the longest character

enum class Outcome {
    Whole,       // a valid character
    Invalid,     // the first byte begins no valid character
    Incomplete,  // the bytes so far begin one, and it wants more
};

struct Decoded {
    Outcome Found;
    char32_t Character;  // when Whole
    size_t Length;       // bytes the character takes, when Whole
};

// The character at the start of `bytes`. Incomplete only when every byte
// given fits the character begun, so that one who reads bytes as they come
// can add the next one and ask again; an empty text is Incomplete too.
Decoded Decode(std::string_view bytes);

// A whole text as characters; each byte of it that begins no whole, valid
// character becomes a unit of its own, InvalidByte(byte), which equals no
// character.
std::u32string Characters(std::string_view bytes);
constexpr char32_t InvalidByte(unsigned char byte) { return 0x110000 + byte; }

// Writes the character's bytes to `out` (room for LongestForm) and returns
// how many. What is no character (a surrogate, a value beyond U+10FFFF) is
// written as U+FFFD, the replacement character.
size_t Encode(char32_t character, char* out);
void Append(std::string& out, char32_t character);

}  // namespace Utf8
