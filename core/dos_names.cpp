/*
 * Decodes the name to whole characters first, so that `?` and the case folding never work on
 * single UTF-8 bytes, then requires both halves to match.
 */
#include "core/dos_names.h"

#include "core/utf8.h"

namespace DosNames {
namespace {

// Letter case folded for the letters that have two cases in CP437's
// Latin range.
char32_t Folded(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // 0xF7 is the division sign, and the capital of 0xFF is not 0x20 below it, so both stay as
    // they are.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

bool HalfMatches(std::u32string_view name, std::u32string_view pattern) {
    size_t i = 0;
    for (const char32_t p : pattern) {
        if (p == U'*') return true;
        // `?` needs a character too: `A?` does not match `A`.
        if (i == name.size()) return false;
        if (p != U'?' && Folded(p) != Folded(name[i])) return false;
        ++i;
    }
    return i == name.size();
}

struct Halves {
    std::u32string_view Base;
    std::u32string_view Extension;
};

Halves SplitAtLastDot(std::u32string_view text) {
    const size_t dot = text.rfind(U'.');
    if (dot == std::u32string_view::npos) return {text, {}};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

}  // namespace

bool Matches(std::string_view name, const std::u32string& pattern) {
    const std::u32string characters = Utf8::Characters(name);
    const Halves n = SplitAtLastDot(characters);
    const Halves p = SplitAtLastDot(pattern);
    // The pattern `*` alone refuses `a.txt`, since its empty extension does not match `txt`.
    return HalfMatches(n.Base, p.Base) && HalfMatches(n.Extension, p.Extension);
}

}  // namespace DosNames
