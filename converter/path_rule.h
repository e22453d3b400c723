// Inside the front end: the rule both opens apply before the host is asked.
#pragma once

#include <cstdint>
#include <string_view>

namespace Converter {

// An empty path, or one with a wildcard, cannot be opened: error 64.
void RefuseUnopenablePath(std::string_view path, int16_t location);

}  // namespace Converter
