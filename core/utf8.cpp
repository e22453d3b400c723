/*
 * Turns UTF-8 bytes into code points and back, keeping no state between calls. Decode takes the
 * length and second-byte range from the lead byte, then checks each further byte before adding its
 * six bits. Characters repeats that over a whole text, while Encode goes the other way and Append
 * puts its bytes on a string. Character and Length are 0 unless Found is Whole, so Found must be
 * looked at first.
 */
#include "core/utf8.h"

#include <cstdint>

namespace Utf8 {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// What a byte begins: the length of the character and the range its second
// byte must lie in, which is what rules out overlong forms, surrogates and
// values beyond U+10FFFF. Length 0: the byte begins no character.
struct Form {
    size_t Length;
    uint8_t Low;
    uint8_t High;
};

// Continuation bytes, C0, C1 and F5 to FF fall through to length 0. ED must be tested before the
// range E1 to EF, which would otherwise take it and let surrogates in.
Form FormOf(uint8_t lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsCharacter(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

Decoded Decode(std::string_view bytes) {
    if (bytes.empty()) return {Outcome::Incomplete, 0, 0};
    const auto lead = static_cast<uint8_t>(bytes[0]);
    const Form form = FormOf(lead);
    if (form.Length == 0) return {Outcome::Invalid, 0, 0};
    // The mask keeps the lead byte's own bits, 0x0F for length 3: E2 82 AC gives 2, then 0x82,
    // then 0x20AC.
    char32_t character = form.Length == 1 ? lead : lead & (0x7F >> form.Length);
    for (size_t i = 1; i < form.Length; ++i) {
        // Bytes are judged in order, so E2 82 is Incomplete but E2 41 is Invalid, though both are
        // short.
        if (i == bytes.size()) return {Outcome::Incomplete, 0, 0};
        const auto byte = static_cast<uint8_t>(bytes[i]);
        const bool fits = i == 1 ? byte >= form.Low && byte <= form.High : byte >= 0x80 && byte <= 0xBF;
        if (!fits) return {Outcome::Invalid, 0, 0};
        character = (character << 6) | (byte & 0x3F);
    }
    return {Outcome::Whole, character, form.Length};
}

std::u32string Characters(std::string_view bytes) {
    std::u32string out;
    // Each turn of the loop takes at least one byte and adds one unit, so the string never grows
    // past this.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Decoded decoded = Decode(bytes);
        if (decoded.Found == Outcome::Whole) {
            out.push_back(decoded.Character);
            bytes.remove_prefix(decoded.Length);
        } else {
            // Only one byte is dropped, so a character right after a bad byte is still found: E2
            // 41 gives InvalidByte(0xE2), then 'A'. A character cut off at the end comes here too,
            // byte by byte.
            out.push_back(InvalidByte(static_cast<unsigned char>(bytes[0])));
            bytes.remove_prefix(1);
        }
    }
    return out;
}

size_t Encode(char32_t character, char* out) {
    const char32_t c = IsCharacter(character) ? character : Replacement;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

void Append(std::string& out, char32_t character) {
    char bytes[LongestForm];
    // Encode writes no terminating zero, so its count must go along.
    out.append(bytes, Encode(character, bytes));
}

}  // namespace Utf8
