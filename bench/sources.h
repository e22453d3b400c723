// The sources the programs are measured on, made in the benchmark's data
// folder: two kinds from fixed seeds (ansi_art.h), and real art from the
// example screens of ansilove's package where it is installed
// (real_art.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bench/ansi_art.h"

enum class SourceKind { Art, ShortLines, RealArt };

struct Source {
    std::string Path;
    std::string Label;  // as the table names it: "4 KiB art", "32,767-line short-line"
    SourceKind Kind = SourceKind::Art;
    AnsiArt::SourceFacts Facts;

    std::string FileName() const;
};

// One kind's sources.
struct SourceSet {
    SourceKind Kind = SourceKind::Art;
    bool Present = false;  // false only for real art, when no examples were found
    std::string Absent;    // why, when it is not present
    Source Of4KiB;         // the sizes users' files have
    Source Of32KiB;
    Source Of1MiB;
    Source Of64MiB;    // for quorvel's floor and the ANSI writer
    Source ManyLines;  // 32,767 lines, the most quorvel2 counts
};

struct Sources {
    std::string Directory;  // the sources, and everything the runs write
    SourceSet Art;
    SourceSet ShortLines;
    SourceSet RealArt;

    // The three in the table's order.
    std::array<const SourceSet*, 3> Kinds() const;
    // The 64 MiB ANSI streams a terminal's user sees, for the viewer and
    // the writer: the made art, and the real art where it was found.
    std::vector<const Source*> AnsiStreams() const;
};

Sources MakeSources(const std::string& directory);

// The art source of 1 GiB for the peak memory rows: the 64 MiB one sixteen
// times over, made when it is needed and removed after.
inline constexpr unsigned GiantRepeats = 16;
Source GiantSource(const Sources& sources);
