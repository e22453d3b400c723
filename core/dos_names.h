// The DOS match of a file name against a pattern with wildcards, the same
// on every host: name and pattern split at their last '.' into base and
// extension (no dot: an empty extension), each half matched on its own,
// '?' one character, '*' the rest of the half, letters in either case.
#pragma once

#include <string>
#include <string_view>

namespace DosNames {

// `name` is the host's UTF-8; `pattern` its characters.
bool Matches(std::string_view name, const std::u32string& pattern);

}  // namespace DosNames
