// Figures 1 to 3: the converters run whole, as a user runs them, against cp
// of the same source, and their peak memory on a small and a large source;
// and the viewer run whole beside libvterm.
#pragma once

#include <string>

namespace ProgramFigures {

struct Sources {
    std::string Directory;  // the sources, cp's copies and the include files
    std::string Large;      // 64 MiB, for quorvel
    std::string ManyLines;  // 32,767 lines, for quorvel2
    std::string Small;      // 1 MiB, for memory
};

void Run(const std::string& programDirectory, const Sources& sources);

// quorview showing the 64 MiB source as plain text, run whole, against
// libvterm's time for the same bytes (`peerSeconds`): a figure to watch.
void RunViewer(const std::string& programDirectory, const Sources& sources, double peerSeconds);

}  // namespace ProgramFigures
