/*
 * Measures the viewer as a child process: its time against the libvterm peer, and its peak memory
 * in both output forms on a small and a large source. Run hands each measurement to Guarded, which
 * turns a runtime_error into a FAILED row, so the later measurements still take place. A
 * measurement builds its commands, repeats them through ChildRun, reduces the results to medians
 * and prints its own rows through Table.
 */
#include "bench/viewer_figures.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/child_run.h"
#include "bench/table.h"

namespace ViewerFigures {
namespace {

namespace fs = std::filesystem;

constexpr const char* ViewerName = "quorview";
constexpr const char* PeerName = "quorvel_vterm_view";
constexpr const char* PictureName = "picture.png";
// Here a larger ratio is better, so the verdict tests for at least this much.
constexpr double SpeedTarget = 10.0;  // libvterm's time over quorview's, at least
constexpr long MostKiB = 4096;
// The bound holds both ways: a peak that falls by more than this from the small source to the
// large one misses as well.
constexpr long FlatWithinKiB = 256;

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

// The form's flag has to stay the second word, because Peaks reads it there to tell whether a
// picture is expected.
ChildRun::Command Plain(const std::string& programs, const Sources& sources, const Source& source) {
    return {{programs + "/" + ViewerName, "--plain", source.FileName()}, sources.Directory, ""};
}

ChildRun::Command Picture(const std::string& programs, const Sources& sources, const Source& source) {
    return {{programs + "/" + ViewerName, "--png", PictureName, source.FileName()}, sources.Directory, ""};
}

double Seconds(const ChildRun::Command& command) {
    const ChildRun::Timed run = ChildRun::Time(command);
    // Throwing keeps the time of a failed run out of the medians; Guarded then reports the whole
    // figure as FAILED.
    if (run.ExitStatus != 0) throw std::runtime_error(command.Words[0] + " ended with status " + std::to_string(run.ExitStatus));
    return run.Seconds;
}

// quorview and the peer take turns on the 64 MiB source, after a round
// that warms the page cache.
void RunSpeed(const std::string& programs, const Sources& sources) {
    const std::string figure = "quorview --plain, 64 MiB source, whole run";
    const ChildRun::Command peer{{programs + "/" + PeerName, sources.Of64MiB.FileName()}, sources.Directory, ""};
    std::vector<double> ours, theirs;
    // Round -1 is the warming one, so there is one round more than the times kept.
    for (int run = -1; run < Table::ProgramRuns; ++run) {
        const double a = Seconds(Plain(programs, sources, sources.Of64MiB));
        const double b = Seconds(peer);
        if (run < 0) continue;
        ours.push_back(a);
        theirs.push_back(b);
    }
    // The peer's time is on top: 500 ms against 40 ms gives 12.5x faster. The verdict uses the
    // unrounded ratio, so 9.96 misses although it is printed as 10.0x.
    const double ratio = Table::Median(theirs) / Table::Median(ours);
    Table::Print({figure, Table::MillisecondsOf(ours), "libvterm " + Table::MillisecondsOf(theirs),
                  Table::Fixed(ratio, 1) + "x faster", ">= " + Table::Fixed(SpeedTarget, 0) + "x faster",
                  Verdict(ratio >= SpeedTarget)});
}

// The peak memory of `runs` traced runs; a picture made is checked and
// removed.
std::vector<double> Peaks(const ChildRun::Command& command, const Sources& sources, int runs) {
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) {
        const ChildRun::Traced traced = ChildRun::PeakMemory(command);
        // A negative peak counts as a failure even when the program itself ended with status 0.
        if (traced.ExitStatus != 0 || traced.PeakKiB < 0) {
            throw std::runtime_error(command.Words[0] + " ended with status " + std::to_string(traced.ExitStatus));
        }
        const fs::path picture = fs::path(sources.Directory) / PictureName;
        if (command.Words[1] == "--png") {
            // An empty file counts as no picture. Existence is tested first because file_size
            // throws for a missing file.
            const bool made = fs::exists(picture) && fs::file_size(picture) > 0;
            // Removed before the result is judged and after every run, so that the picture of one
            // run can never pass for the next one's.
            fs::remove(picture);
            if (!made) throw std::runtime_error("quorview --png made no picture");
        }
        peaks.push_back(static_cast<double>(traced.PeakKiB));
    }
    return peaks;
}

// One form of the viewer on the 1 MiB source, then on the 64 MiB one
// (`largeRuns` runs: a picture of it takes seconds).
void RunMemory(const std::string& form, const ChildRun::Command& small, const ChildRun::Command& large,
               const Sources& sources, int largeRuns) {
    const std::vector<double> smallPeaks = Peaks(small, sources, Table::Runs);
    const long smallKiB = static_cast<long>(Table::Median(smallPeaks));
    // Printed before the large runs begin, so this row stands even if they fail and a FAILED row
    // follows it.
    Table::Print({"quorview " + form + " peak memory, 1 MiB source", Table::KiBOf(smallPeaks), "-", "-", "<= 4 MiB",
                  Verdict(smallKiB <= MostKiB)});
    const std::vector<double> largePeaks = Peaks(large, sources, largeRuns);
    const long kib = static_cast<long>(Table::Median(largePeaks));
    // With 2048 KiB on the small source, 2300 on the large one is +252 and flat, while 2310 is
    // +262 and misses, though both are far below the 4096 limit.
    const long growth = kib - smallKiB;
    const bool flat = growth <= FlatWithinKiB && growth >= -FlatWithinKiB;
    Table::Print({"quorview " + form + " peak memory, 64 MiB source",
                  largeRuns == 1 ? Table::KiB(kib) : Table::KiBOf(largePeaks), "1 MiB source " + Table::KiB(smallKiB),
                  Table::KiBChange(growth), "<= 4 MiB, +-" + std::to_string(FlatWithinKiB) + " KiB",
                  Verdict(kib <= MostKiB && flat)});
}

void Guarded(const std::string& figure, void (*run)(const std::string&, const Sources&), const std::string& programs,
             const Sources& sources) {
    try {
        run(programs, sources);
    } catch (const std::runtime_error& failure) {
        // The reason goes to stderr and only the verdict to the table, where it makes the whole
        // benchmark count as missed.
        std::fprintf(stderr, "%s\n", failure.what());
        Table::Print({figure, "-", "-", "-", "-", "FAILED"});
    }
}

// Gives RunMemory the plain signature that Guarded calls; the form named in the rows must match
// the commands built here.
void RunPlainMemory(const std::string& programs, const Sources& sources) {
    RunMemory("--plain", Plain(programs, sources, sources.Of1MiB), Plain(programs, sources, sources.Of64MiB), sources,
              Table::Runs);
}

void RunPictureMemory(const std::string& programs, const Sources& sources) {
    RunMemory("--png", Picture(programs, sources, sources.Of1MiB), Picture(programs, sources, sources.Of64MiB),
              sources, 1);
}

}  // namespace

void Run(const std::string& programDirectory, const Sources& sources) {
    // Made absolute because the commands name sources.Directory as their own directory, and a
    // relative path could mean another place from there.
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    if (!fs::exists(fs::path(programs) / ViewerName)) {
        // One row stands for all three measurements when the viewer is absent, and its verdict
        // counts as a miss.
        Table::Print({"quorview --plain, 64 MiB source, whole run", "-", "-", "-", "-", "not built"});
        return;
    }
    Guarded("quorview --plain, 64 MiB source, whole run", RunSpeed, programs, sources);
    Guarded("quorview --plain peak memory", RunPlainMemory, programs, sources);
    Guarded("quorview --png peak memory", RunPictureMemory, programs, sources);
}

}  // namespace ViewerFigures
