// The converters run whole, as a user runs them, against cp of the same
// source or the floor loop; and the viewer run whole beside libvterm.
#pragma once

#include <string>

#include "bench/sources.h"

namespace ProgramFigures {

// `programDirectory` holds the programs, cp aside, and quorvel_floor.
void Run(const std::string& programDirectory, const Sources& sources);

// quorview showing the 64 MiB source as plain text, run whole, against
// libvterm's time for the same bytes (`peerSeconds`): a figure to watch.
void RunViewer(const std::string& programDirectory, const Sources& sources, double peerSeconds);

}  // namespace ProgramFigures
