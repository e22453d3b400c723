// What every part of the converters shares: CR LF, the longest string, and
// the small steps of building lines and opening files.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "converter/error_steps.h"
#include "converter/include_grammar.h"

inline constexpr std::string_view CRLF = IncludeGrammar::LineEnd;

// The longest text the system holds; a longer one is error 15.
using IncludeGrammar::MaxStringLength;

namespace Converter {

// Copies `text` to `out` and returns the end of the copy: how a generator
// puts its fixed texts around a quoted line.
inline char* CopyInto(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// An empty path, or one with a wildcard, cannot be opened: error 64 at
// `location`, before the host is asked.
inline void RefuseUnopenablePath(std::string_view path, int16_t location) {
    if (path.empty() || path.find_first_of("*?") != std::string_view::npos) {
        RaiseRunError(ErrorNumber::BadFileName, location);
    }
}

}  // namespace Converter

