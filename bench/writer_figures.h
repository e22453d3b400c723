// Figures 4 and 5: the ANSI writer and the console in the benchmark's own
// process, against libvterm given the same bytes.
#pragma once

#include <string>

namespace WriterFigures {

// `stream` is the 64 MiB ANSI source, written as a terminal would get it.
void Run(const std::string& stream);

}  // namespace WriterFigures
