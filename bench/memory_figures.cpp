/*
 * Measures how much resident memory each converter peaks at and prints one table row per source,
 * judged against a fixed ceiling and against growth with source size. Run sorts the present
 * sources into a list per program, and RunProgram traces the 1 MiB source first, because its
 * median is the baseline every larger source is compared with. Conversions and the floor loop run
 * one at a time in the shared source directory. A runtime error in a program's runs becomes a
 * FAILED row, so the other program is still measured.
 */
#include "bench/memory_figures.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/child_run.h"
#include "bench/conversion.h"
#include "bench/table.h"

namespace MemoryFigures {
namespace {

namespace fs = std::filesystem;

using Conversion::Program;

constexpr long MostKiB = 2048;  // 2 MiB
// Counts in both directions: a large source that peaks 300 KiB below the 1 MiB one misses as
// surely as one 300 KiB above.
constexpr long FlatWithinKiB = 256;
// The 1 GiB source and quorvel's include file of it, with room to spare.
constexpr uint64_t GiantNeedsBytes = uint64_t{3} << 30;
constexpr const char* FloorProgram = "quorvel_floor";
constexpr const char* FloorName = "floor.inc";

std::vector<double> Peaks(const std::string& programs, Program program, const Sources& sources, const Source& source,
                          int runs) {
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) {
        peaks.push_back(static_cast<double>(Conversion::PeakKiB(programs, program, sources.Directory, source)));
    }
    return peaks;
}

// What a process that only reads and writes costs: the floor loop on the
// same source, traced the same way.
std::vector<double> FloorPeaks(const std::string& programs, Program program, const Sources& sources,
                               const Source& source) {
    // The floor loop is told to write exactly as many bytes as the converter would, and the same
    // number then checks its output.
    const uint64_t bytes = Conversion::ExpectedIncludeBytes(program, source.Facts);
    std::vector<double> peaks;
    for (int run = 0; run < Table::Runs; ++run) {
        const ChildRun::Traced traced = ChildRun::PeakMemory(
            {{programs + "/" + FloorProgram, source.FileName(), FloorName, std::to_string(bytes)}, sources.Directory,
             ""});
        // A peak of -1 means it was never read; letting it through would pull the median down
        // unnoticed.
        if (traced.ExitStatus != 0 || traced.PeakKiB < 0) throw std::runtime_error("the floor loop failed");
        Conversion::CheckAndRemove(sources.Directory, FloorName, bytes, FloorProgram);
        peaks.push_back(static_cast<double>(traced.PeakKiB));
    }
    return peaks;
}

std::string Figure(Program program, const Source& source) {
    return std::string(Conversion::Name(program)) + " peak memory, " + source.Label;
}

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

// The 2 MiB here and in PrintSmall is plain text, so a change to MostKiB has to be made in both as
// well.
std::string LargeTarget() { return "<= 2 MiB, +-" + std::to_string(FlatWithinKiB) + " KiB"; }

void PrintSmall(Program program, const Source& source, const std::vector<double>& peaks,
                const std::vector<double>& floor) {
    // The cast drops any fraction of a KiB, so the verdict compares whole KiB.
    const long kib = static_cast<long>(Table::Median(peaks));
    Table::Print({Figure(program, source), Table::KiBOf(peaks), "floor " + Table::KiBOf(floor),
                  Table::KiBChange(kib - static_cast<long>(Table::Median(floor))), "<= 2 MiB",
                  Verdict(kib <= MostKiB)});
}

void PrintLarge(Program program, const Source& source, const std::vector<double>& peaks, long smallKiB) {
    const long kib = static_cast<long>(Table::Median(peaks));
    const long growth = kib - smallKiB;
    // With a 1 MiB median of 1500 KiB, a large median of 1700 grows by 200 and is met; 1800 grows
    // by 300 and is missed, though still under 2048.
    const bool flat = growth <= FlatWithinKiB && growth >= -FlatWithinKiB;
    Table::Print({Figure(program, source), Table::KiBOf(peaks), "1 MiB source " + Table::KiB(smallKiB),
                  Table::KiBChange(growth), LargeTarget(), Verdict(kib <= MostKiB && flat)});
}

void PrintNotRun(const std::string& figure, const std::string& reference, const std::string& why) {
    Table::Print({figure, "-", reference, "-", "-", why});
}

uint64_t FreeBytes(const std::string& directory) {
    struct statvfs disk {};
    if (statvfs(directory.c_str(), &disk) != 0) throw std::runtime_error("statvfs failed");
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize; widening it
    // first keeps the product in 64 bits.
    return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
}

// quorvel on a 1 GiB source, made only for this row and removed after it:
// one run, which takes seconds.
void RunGiant(const std::string& programs, const Sources& sources, long smallKiB) {
    const Source giant = GiantSource(sources);
    const uint64_t free = FreeBytes(sources.Directory);
    if (free < GiantNeedsBytes) {
        // With 2684354560 bytes free this reads "free 2.5 GiB, needs 3".
        const std::string disk = "free " + Table::Fixed(static_cast<double>(free) / (1 << 30), 1) + " GiB, needs 3";
        Table::Print({Figure(Program::Quorvel, giant), "-", disk, "-", LargeTarget(), "skipped: disk"});
        return;
    }
    try {
        // Built by repeating the 64 MiB source, which must therefore still be on disk.
        AnsiArt::WriteRepeated(giant.Path, sources.Art.Of64MiB.Path, GiantRepeats);
        PrintLarge(Program::Quorvel, giant, Peaks(programs, Program::Quorvel, sources, giant, 1), smallKiB);
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(Figure(Program::Quorvel, giant), "-", "FAILED");
    }
    // Reached after a success and after a caught failure alike; fs::remove merely returns false if
    // the file was never created.
    fs::remove(giant.Path);
}

// The 1 MiB source, then each large source the program can take.
void RunProgram(const std::string& programs, const Sources& sources, Program program,
                const std::vector<const Source*>& large) {
    if (!fs::exists(fs::path(programs) / Conversion::Name(program))) {
        PrintNotRun(Figure(program, sources.Art.Of1MiB), "-", "not built");
        return;
    }
    long smallKiB = 0;
    try {
        const std::vector<double> small = Peaks(programs, program, sources, sources.Art.Of1MiB, Table::Runs);
        PrintSmall(program, sources.Art.Of1MiB, small, FloorPeaks(programs, program, sources, sources.Art.Of1MiB));
        smallKiB = static_cast<long>(Table::Median(small));
        for (const Source* source : large) {
            PrintLarge(program, *source, Peaks(programs, program, sources, *source, Table::Runs), smallKiB);
        }
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(Figure(program, sources.Art.Of1MiB), "-", "FAILED");
        return;
    }
    // Comes after the try block because it needs smallKiB from a finished 1 MiB measurement; a
    // failure above has already returned.
    if (program == Program::Quorvel) RunGiant(programs, sources, smallKiB);
}

}  // namespace

void Run(const std::string& programDirectory, const Sources& sources) {
    // The programs are started in the sources' directory, where a relative path would no longer
    // lead to them.
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    std::vector<const Source*> quorvelLarge, quorvel2Large;
    for (const SourceSet* set : sources.Kinds()) {
        if (!set->Present) continue;
        // The lists hold pointers into `sources`, which outlives both RunProgram calls.
        quorvelLarge.push_back(&set->Of64MiB);
        quorvel2Large.push_back(&set->ManyLines);
    }
    RunProgram(programs, sources, Program::Quorvel, quorvelLarge);
    RunProgram(programs, sources, Program::Quorvel2, quorvel2Large);
}

}  // namespace MemoryFigures
