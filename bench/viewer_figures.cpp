/*
 * Runs the viewer as a child process and prints its speed against the libvterm peer and its peak
 * memory in both output forms. Run first checks that the viewer is built, then times each 64 MiB
 * stream, then measures --plain and --png. The memory rows build on each other: the median on the
 * 1 MiB source is the base that larger sources are compared with. Failures travel as runtime_error
 * up to Guarded, which turns them into a table row so that the remaining figures still run.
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
constexpr double SpeedTarget = 10.0;  // libvterm's time over quorview's, at least
// The limit on every source, while FlatWithinKiB limits the change from the 1 MiB source in either
// direction.
constexpr long MostKiB = 2560;  // 2.5 MiB
constexpr long FlatWithinKiB = 256;

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

// The child runs in the sources' folder, so the source goes by its bare file name.
ChildRun::Command Plain(const std::string& programs, const Sources& sources, const Source& source) {
    return {{programs + "/" + ViewerName, "--plain", source.FileName()}, sources.Directory, ""};
}

// The picture's name is relative too, so it lands in the sources' folder, where Peaks looks for
// it.
ChildRun::Command Picture(const std::string& programs, const Sources& sources, const Source& source) {
    return {{programs + "/" + ViewerName, "--png", PictureName, source.FileName()}, sources.Directory, ""};
}

double Seconds(const ChildRun::Command& command) {
    const ChildRun::Timed run = ChildRun::Time(command);
    // A run that failed early would look fast, so its time must not reach the medians.
    if (run.ExitStatus != 0) throw std::runtime_error(command.Words[0] + " ended with status " + std::to_string(run.ExitStatus));
    return run.Seconds;
}

std::string SpeedFigure(const Source& source) { return "quorview --plain, " + source.Label + ", whole run"; }

// quorview and the peer take turns on a 64 MiB source, after a round that
// warms the page cache.
void RunSpeed(const std::string& programs, const Sources& sources, const Source& source) {
    const std::string figure = SpeedFigure(source);
    const ChildRun::Command peer{{programs + "/" + PeerName, source.FileName()}, sources.Directory, ""};
    std::vector<double> ours, theirs;
    // Round -1 only warms the cache, so 12 rounds run and 11 are kept.
    for (int run = -1; run < Table::ProgramRuns; ++run) {
        // Taking turns spreads a change in the machine's load over both programs.
        const double a = Seconds(Plain(programs, sources, source));
        const double b = Seconds(peer);
        if (run < 0) continue;
        ours.push_back(a);
        theirs.push_back(b);
    }
    // Times, so theirs goes on top: 500 ms against 40 ms is 12.5x. Only this ratio decides the
    // verdict; the one at p75 is just shown.
    const double ratio = Table::Median(theirs) / Table::Median(ours);
    const double p75 = Table::Percentile75(theirs) / Table::Percentile75(ours);
    Table::Print({figure, Table::MillisecondsOf(ours), "libvterm " + Table::MillisecondsOf(theirs),
                  Table::Fixed(ratio, 1) + "x, p75 " + Table::Fixed(p75, 1) + "x",
                  ">= " + Table::Fixed(SpeedTarget, 0) + "x faster (median)",
                  Verdict(ratio >= SpeedTarget)});
}

// The peak memory of `runs` traced runs; a picture made is checked and
// removed.
std::vector<double> Peaks(const ChildRun::Command& command, const Sources& sources, int runs) {
    std::vector<double> peaks;
    for (int run = 0; run < runs; ++run) {
        const ChildRun::Traced traced = ChildRun::PeakMemory(command);
        // A negative peak is treated as a failed measurement, even when the program itself ended
        // well.
        if (traced.ExitStatus != 0 || traced.PeakKiB < 0) {
            throw std::runtime_error(command.Words[0] + " ended with status " + std::to_string(traced.ExitStatus));
        }
        const fs::path picture = fs::path(sources.Directory) / PictureName;
        // Reads the second word, so every command passed in needs at least two; Plain and Picture
        // put the form there.
        if (command.Words[1] == "--png") {
            const bool made = fs::exists(picture) && fs::file_size(picture) > 0;
            // Removed before the check can throw, and after each run: a picture left behind would
            // let a later run that made none pass.
            fs::remove(picture);
            if (!made) throw std::runtime_error("quorview --png made no picture");
        }
        peaks.push_back(static_cast<double>(traced.PeakKiB));
    }
    return peaks;
}

using CommandFor = ChildRun::Command (*)(const std::string&, const Sources&, const Source&);

std::string MemoryFigure(const std::string& form, const Source& source) {
    return "quorview " + form + " peak memory, " + source.Label;
}

// The 2.5 is written out here and in RunMemory, while the verdicts use MostKiB; change them
// together.
std::string LargeTarget() { return "<= 2.5 MiB, +-" + std::to_string(FlatWithinKiB) + " KiB"; }

// One form of the viewer on a large source, against its figure on the
// 1 MiB source (`runs` runs: a picture of it takes seconds).
void RunLargeMemory(const std::string& form, const ChildRun::Command& command, const Source& source,
                    const Sources& sources, int runs, long smallKiB) {
    const std::vector<double> peaks = Peaks(command, sources, runs);
    const long kib = static_cast<long>(Table::Median(peaks));
    const long growth = kib - smallKiB;
    // With 2300 KiB on the small source, 2500 is flat (+200) and under 2560, so it is met; 2600
    // fails on both counts. Shrinking by more than 256 KiB fails as well.
    const bool flat = growth <= FlatWithinKiB && growth >= -FlatWithinKiB;
    Table::Print({MemoryFigure(form, source), runs == 1 ? Table::KiB(kib) : Table::KiBOf(peaks),
                  "1 MiB source " + Table::KiB(smallKiB), Table::KiBChange(growth), LargeTarget(),
                  Verdict(kib <= MostKiB && flat)});
}

// --plain on the 1 GiB source, made for this row and removed after it.
void RunGiantMemory(const std::string& programs, const Sources& sources, long smallKiB) {
    const Source giant = GiantSource(sources);
    // Asks for twice the file's size, about 2 GiB, so that writing it does not fill the disk. A
    // skipped row does not count as a miss.
    if (fs::space(sources.Directory).available < 2 * giant.Facts.Bytes) {
        Table::Print({MemoryFigure("--plain", giant), "-", "-", "-", LargeTarget(), "skipped: disk"});
        return;
    }
    AnsiArt::WriteRepeated(giant.Path, sources.Art.Of64MiB.Path, GiantRepeats);
    try {
        RunLargeMemory("--plain", Plain(programs, sources, giant), giant, sources, 1, smallKiB);
    } catch (const std::runtime_error&) {
        fs::remove(giant.Path);
        throw;
    }
    fs::remove(giant.Path);
}

// One form of the viewer on the 1 MiB source, then on each 64 MiB ANSI
// stream, then (--plain only) on the 1 GiB one.
void RunMemory(const std::string& programs, const Sources& sources, const std::string& form, CommandFor command,
               int largeRuns) {
    // The base takes Table::Runs runs for both forms, even for --png, whose large sources get a
    // single run.
    const std::vector<double> smallPeaks = Peaks(command(programs, sources, sources.Art.Of1MiB), sources, Table::Runs);
    const long smallKiB = static_cast<long>(Table::Median(smallPeaks));
    Table::Print({MemoryFigure(form, sources.Art.Of1MiB), Table::KiBOf(smallPeaks), "-", "-", "<= 2.5 MiB",
                  Verdict(smallKiB <= MostKiB)});
    for (const Source* stream : sources.AnsiStreams()) {
        RunLargeMemory(form, command(programs, sources, *stream), *stream, sources, largeRuns, smallKiB);
    }
    // The function pointer tells the forms apart, so `command` must be Plain itself, not a wrapper
    // around it.
    if (command == Plain) RunGiantMemory(programs, sources, smallKiB);
}

// Rows that `run` printed before failing stay in the table, and the FAILED row follows them.
// Exceptions of other types pass through.
template <typename Run>
void Guarded(const std::string& figure, Run run) {
    try {
        run();
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        Table::Print({figure, "-", "-", "-", "-", "FAILED"});
    }
}

}  // namespace

void Run(const std::string& programDirectory, const Sources& sources) {
    // Made absolute because the children start in another folder, where a relative path would lead
    // elsewhere.
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    if (!fs::exists(fs::path(programs) / ViewerName)) {
        Table::Print({SpeedFigure(sources.Art.Of64MiB), "-", "-", "-", "-", "not built"});
        return;
    }
    for (const Source* stream : sources.AnsiStreams()) {
        Guarded(SpeedFigure(*stream), [&] { RunSpeed(programs, sources, *stream); });
    }
    // Says why the real art rows are missing, without counting as a miss.
    if (!sources.RealArt.Present) {
        Table::Print({"quorview --plain, real art", "-", sources.RealArt.Absent, "-", "-", "skipped: no examples"});
    }
    Guarded("quorview --plain peak memory", [&] { RunMemory(programs, sources, "--plain", Plain, Table::Runs); });
    Guarded("quorview --png peak memory", [&] { RunMemory(programs, sources, "--png", Picture, 1); });
}

}  // namespace ViewerFigures
