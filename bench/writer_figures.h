// The ANSI writer and the console in the benchmark's own process, against
// libvterm given the same bytes.
#pragma once

#include <string>

namespace WriterFigures {

// The writer's throughput. `stream` is a 64 MiB ANSI source (its table
// label `label`), written as a terminal would get it. Returns libvterm's
// time for the whole stream (the median).
double RunThroughput(const std::string& label, const std::string& stream);
// What one character costs, written or echoed.
void RunCharacterCosts();

}  // namespace WriterFigures
