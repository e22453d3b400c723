#include "converter/include_grammar.h"

#include <algorithm>

namespace IncludeGrammar {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsVariableName(std::string_view name) {
    if (name.ends_with('$')) name.remove_suffix(1);
    if (name.empty() || !IsAsciiLetter(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.'; });
}

bool BreaksTheFile(std::string_view name) {
    return name.find_first_of(std::string_view("\x1a\r\n", 3)) != std::string_view::npos;
}

std::string VariableName(std::string_view name) {
    std::string full(name);
    if (!full.ends_with('$')) full.push_back('$');
    return full;
}

bool IsWrittenName(std::string_view name) {
    return name.ends_with('$') && name.size() <= LongestName + 1 && !BreaksTheFile(name);
}

}  // namespace IncludeGrammar
