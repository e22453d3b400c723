#include "bench/program_figures.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/ansi_art.h"
#include "bench/child_run.h"
#include "bench/table.h"

namespace ProgramFigures {
namespace {

namespace fs = std::filesystem;

constexpr long MemoryTolerance = 1024;  // KiB
constexpr const char* Name = "art";     // the third answer; becomes art$
constexpr const char* CopyName = "copy.ans";
constexpr const char* PlainCopyName = "plain-copy.ans";
constexpr const char* IncludeName = "out.inc";
constexpr const char* ViewerName = "quorview";

enum class Program { Quorvel, Quorvel2 };

const char* ProgramName(Program program) { return program == Program::Quorvel ? "quorvel" : "quorvel2"; }

uint64_t DecimalDigits(uint64_t n) {
    uint64_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// The include file a correct run appends to an empty file: what tells a
// run that converted from one that only ended quickly.
uint64_t ExpectedIncludeBytes(Program program, const AnsiArt::SourceFacts& source) {
    const uint64_t name = std::string(Name).size() + 1;          // art$
    const uint64_t text = source.Bytes - 2 * source.Lines + 11 * source.Quotes;
    const uint64_t closing = 4;                                    // two empty lines
    if (program == Program::Quorvel) {
        const uint64_t first = 9;                                  // t$ = "" CR LF
        const uint64_t last = name + 7;                            // art$ = t$ CR LF
        return first + text + 22 * source.Lines + last + closing;
    }
    const uint64_t first = 4 + name + 2 + DecimalDigits(source.Lines) + 2;  // dim art$(N) CR LF
    uint64_t indexDigits = 0;
    for (uint64_t i = 1; i <= source.Lines; ++i) indexDigits += DecimalDigits(i);
    return first + text + (name + 19 + 2) * source.Lines + indexDigits + closing;
}

struct Sample {
    std::vector<double> Seconds;
    std::vector<double> PeakKiB;
};

// One conversion as a user makes it: the three answers through a pipe,
// into an include file that does not exist yet. Timed, or traced for its
// peak memory.
template <typename Outcome>
Outcome Convert(Outcome (*run)(const ChildRun::Command&), const std::string& programs, Program program,
                const Sources& sources, const std::string& source, uint64_t expectedBytes) {
    const fs::path include = fs::path(sources.Directory) / IncludeName;
    fs::remove(include);
    const std::string answers = fs::path(source).filename().string() + "\n" + IncludeName + "\n" + Name + "\n";
    const Outcome outcome = run({{programs + "/" + ProgramName(program)}, sources.Directory, answers});
    if (outcome.ExitStatus != 0) {
        throw std::runtime_error(std::string(ProgramName(program)) + " ended with status " +
                        std::to_string(outcome.ExitStatus));
    }
    const uint64_t written = fs::exists(include) ? fs::file_size(include) : 0;
    if (written != expectedBytes) {
        throw std::runtime_error(std::string(ProgramName(program)) + " wrote " + std::to_string(written) +
                        " bytes, not " + std::to_string(expectedBytes));
    }
    return outcome;
}

double TimeCommand(const Sources& sources, const std::vector<std::string>& command, const char* target) {
    fs::remove(fs::path(sources.Directory) / target);
    const ChildRun::Timed outcome = ChildRun::Time({command, sources.Directory, ""});
    if (outcome.ExitStatus != 0) throw std::runtime_error(command[0] + " failed");
    return outcome.Seconds;
}

double Copy(const Sources& sources, const std::string& source) {
    return TimeCommand(sources, {"cp", fs::path(source).filename().string(), CopyName}, CopyName);
}

// The same bytes read and written through a buffer in user space, with no
// work on them: how close to cp any program that reads and writes can come.
double PlainCopy(const Sources& sources, const std::string& source) {
    return TimeCommand(sources,
                       {"dd", "if=" + fs::path(source).filename().string(), std::string("of=") + PlainCopyName,
                        "bs=256K", "status=none"},
                       PlainCopyName);
}

struct Timings {
    Sample Copies;
    Sample PlainCopies;
    Sample Conversions;
};

// cp, the plain copy and the program take turns, after one round that warms
// the page cache, so that a change in the machine's load falls on all alike.
Timings TimeAgainstCopy(const std::string& programs, Program program, const Sources& sources,
                        const std::string& source) {
    const uint64_t expected = ExpectedIncludeBytes(program, AnsiArt::Examine(source));
    Copy(sources, source);
    PlainCopy(sources, source);
    Convert(ChildRun::Time, programs, program, sources, source, expected);
    Timings timings;
    for (int run = 0; run < Table::ProgramRuns; ++run) {
        timings.Copies.Seconds.push_back(Copy(sources, source));
        timings.PlainCopies.Seconds.push_back(PlainCopy(sources, source));
        timings.Conversions.Seconds.push_back(
            Convert(ChildRun::Time, programs, program, sources, source, expected).Seconds);
    }
    fs::remove(fs::path(sources.Directory) / CopyName);
    fs::remove(fs::path(sources.Directory) / PlainCopyName);
    return timings;
}

// Traced runs of their own, so that tracing never slows a timed one.
Sample MemoryOnly(const std::string& programs, Program program, const Sources& sources, const std::string& source) {
    const uint64_t expected = ExpectedIncludeBytes(program, AnsiArt::Examine(source));
    Sample sample;
    for (int run = 0; run < Table::Runs; ++run) {
        const ChildRun::Traced traced = Convert(ChildRun::PeakMemory, programs, program, sources, source, expected);
        if (traced.PeakKiB < 0) throw std::runtime_error("no peak memory read");
        sample.PeakKiB.push_back(static_cast<double>(traced.PeakKiB));
    }
    return sample;
}

void PrintTime(const std::string& figure, const Timings& timings, double target) {
    const double copy = Table::Median(timings.Copies.Seconds);
    const double conversion = Table::Median(timings.Conversions.Seconds);
    const double ratio = conversion / copy;
    Table::Print({figure, Table::Milliseconds(conversion), "cp " + Table::Milliseconds(copy),
                  Table::Fixed(ratio, 2) + "x", "<= " + Table::Fixed(target, 1) + "x",
                  ratio <= target ? "met" : "MISSED"});
    const double plain = Table::Median(timings.PlainCopies.Seconds);
    Table::Print({"  same bytes through dd bs=256K", Table::Milliseconds(plain), "cp " + Table::Milliseconds(copy),
                  Table::Fixed(plain / copy, 2) + "x", "to watch", "watch"});
}

void PrintMemory(Program program, const std::string& largeName, const Sample& small, const Sample& large) {
    const long smallKiB = static_cast<long>(Table::Median(small.PeakKiB));
    const long largeKiB = static_cast<long>(Table::Median(large.PeakKiB));
    const long growth = largeKiB - smallKiB;
    std::string change = std::to_string(growth) + " KiB";
    if (growth >= 0) change.insert(0, 1, '+');
    Table::Print({std::string(ProgramName(program)) + " peak memory, " + largeName + " source",
                  Table::KiB(largeKiB), "1 MiB source " + Table::KiB(smallKiB),
                  change,
                  "within 1024 KiB", (growth <= MemoryTolerance && growth >= -MemoryTolerance) ? "met" : "MISSED"});
}

void PrintNotRun(const std::string& figure, const std::string& why) {
    Table::Print({figure, "-", "-", "-", "-", why});
}

struct ProgramCase {
    Program Which;
    std::string Source;
    std::string SourceName;
    double Target;
};

void RunCase(const std::string& programs, const Sources& sources, const ProgramCase& c) {
    const std::string timeFigure = std::string(ProgramName(c.Which)) + ", " + c.SourceName + " source, piped";
    const std::string memoryFigure = std::string(ProgramName(c.Which)) + " peak memory";
    if (!fs::exists(fs::path(programs) / ProgramName(c.Which))) {
        PrintNotRun(timeFigure, "not built");
        PrintNotRun(memoryFigure, "not built");
        return;
    }
    try {
        const Timings timings = TimeAgainstCopy(programs, c.Which, sources, c.Source);
        PrintTime(timeFigure, timings, c.Target);
        PrintMemory(c.Which, c.SourceName, MemoryOnly(programs, c.Which, sources, sources.Small),
                    MemoryOnly(programs, c.Which, sources, c.Source));
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(timeFigure, "FAILED");
        PrintNotRun(memoryFigure, "FAILED");
    }
    fs::remove(fs::path(sources.Directory) / IncludeName);
}

// One whole run of the viewer, its screen thrown away.
double View(const std::string& programs, const Sources& sources) {
    const ChildRun::Timed outcome = ChildRun::Time(
        {{programs + "/" + ViewerName, "--plain", fs::path(sources.Large).filename().string()}, sources.Directory, ""});
    if (outcome.ExitStatus != 0) {
        throw std::runtime_error(std::string(ViewerName) + " ended with status " + std::to_string(outcome.ExitStatus));
    }
    return outcome.Seconds;
}

}  // namespace

void RunViewer(const std::string& programDirectory, const Sources& sources, double peerSeconds) {
    const std::string figure = std::string(ViewerName) + " --plain, 64 MiB source, whole run";
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    if (!fs::exists(fs::path(programs) / ViewerName)) {
        PrintNotRun(figure, "not built");
        return;
    }
    try {
        View(programs, sources);  // warms the page cache
        std::vector<double> seconds;
        for (int run = 0; run < Table::ProgramRuns; ++run) seconds.push_back(View(programs, sources));
        const double viewer = Table::Median(seconds);
        Table::Print({figure, Table::Milliseconds(viewer), "libvterm " + Table::Milliseconds(peerSeconds),
                      Table::Fixed(viewer / peerSeconds, 2) + "x", "to watch", "watch"});
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(figure, "FAILED");
    }
}

void Run(const std::string& programDirectory, const Sources& sources) {
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    RunCase(programs, sources, {Program::Quorvel, sources.Large, "64 MiB", 1.5});
    RunCase(programs, sources, {Program::Quorvel2, sources.ManyLines, "32,767-line", 2.5});
}

}  // namespace ProgramFigures
