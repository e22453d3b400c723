// The converters run whole, as a user runs them, against cp of the same
// source or the floor loop (the viewer's figures are in viewer_figures.h).
#pragma once

#include <string>

#include "bench/sources.h"

namespace ProgramFigures {

// `programDirectory` holds the programs, cp aside, and quorvel_floor.
void Run(const std::string& programDirectory, const Sources& sources);

}  // namespace ProgramFigures
