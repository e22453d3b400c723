// The viewer run whole: quorview --plain against libvterm's whole process
// doing the same render (quorvel_vterm_view), and the peak memory of
// --plain and of --png, flat from the 1 MiB source to the 64 MiB one.
#pragma once

#include <string>

#include "bench/sources.h"

namespace ViewerFigures {

// `programDirectory` holds quorview and quorvel_vterm_view.
void Run(const std::string& programDirectory, const Sources& sources);

}  // namespace ViewerFigures
