// The sources the programs are measured on, made from fixed seeds in the
// benchmark's data folder.
#pragma once

#include <string>

#include "bench/ansi_art.h"

struct Source {
    std::string Path;
    std::string Label;  // as the table names it: "4 KiB", "32,767-line"
    AnsiArt::SourceFacts Facts;

    std::string FileName() const;
};

struct Sources {
    std::string Directory;  // the sources, and everything the runs write
    Source Of4KiB;          // the sizes users' files have
    Source Of32KiB;
    Source Of1MiB;
    Source Of64MiB;    // for quorvel's floor and the ANSI writer
    Source ManyLines;  // 32,767 lines, the most quorvel2 counts
};

Sources MakeSources(const std::string& directory);
