// The converters' own peak memory: small, and the same from a 1 MiB source
// to the largest each can take.
#pragma once

#include <string>

#include "bench/sources.h"

namespace MemoryFigures {

void Run(const std::string& programDirectory, const Sources& sources);

}  // namespace MemoryFigures
