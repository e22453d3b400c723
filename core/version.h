// The version and the licence, as the three programs' --version says them.
#pragma once

#include <string>
#include <string_view>

namespace Version {

inline constexpr std::string_view Number = "1.0";

// --version's text, in the form of the GNU tools: the program and its
// version, then the copyright and the licence (the LICENSE file).
inline std::string Text(std::string_view program) {
    return std::string(program) + " " + std::string(Number) +
           "\n"
           "Copyright (C) 2027 The Quorvel developers.\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace Version
