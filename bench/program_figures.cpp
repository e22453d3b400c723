#include "bench/program_figures.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/child_run.h"
#include "bench/conversion.h"
#include "bench/table.h"

namespace ProgramFigures {
namespace {

namespace fs = std::filesystem;

using Conversion::Program;

constexpr const char* CopyName = "copy.ans";
constexpr const char* FloorName = "floor.inc";
constexpr const char* FloorProgram = "quorvel_floor";
constexpr uint64_t SmallSource = uint64_t{1} << 20;  // and less: many runs

enum class Reference { Copy, Floor };

struct TimedCase {
    Program Which;
    const Source* From;
    Reference Against;
    double Target;  // the most the program's median may be, as a ratio to the reference's
};

struct Timings {
    std::vector<double> Copies;
    std::vector<double> Floors;
    std::vector<double> Conversions;
};

double TimeCommand(const ChildRun::Command& command, const std::string& written, uint64_t bytes) {
    const ChildRun::Timed run = ChildRun::Time(command);
    if (run.ExitStatus != 0) throw std::runtime_error(command.Words[0] + " failed");
    Conversion::CheckAndRemove(command.Directory, written, bytes, command.Words[0]);
    return run.Seconds;
}

double Copy(const Sources& sources, const Source& source) {
    return TimeCommand({{"cp", source.FileName(), CopyName}, sources.Directory, ""}, CopyName, source.Facts.Bytes);
}

// The source read and as many bytes as the program's include file written,
// with no work on them: how close to cp any program that reads and writes
// through user space can come.
double Floor(const std::string& programs, const TimedCase& c, const Sources& sources) {
    const uint64_t bytes = Conversion::ExpectedIncludeBytes(c.Which, c.From->Facts);
    return TimeCommand(
        {{programs + "/" + FloorProgram, c.From->FileName(), FloorName, std::to_string(bytes)}, sources.Directory, ""},
        FloorName, bytes);
}

// cp, the floor and the program take turns, after one round that warms the
// page cache, so that a change in the machine's load falls on all alike.
Timings TimeInTurns(const std::string& programs, const TimedCase& c, const Sources& sources) {
    const int runs = c.From->Facts.Bytes <= SmallSource ? Table::SmallSourceRuns : Table::ProgramRuns;
    Timings timings;
    for (int run = -1; run < runs; ++run) {
        const double copy = Copy(sources, *c.From);
        const double floor = Floor(programs, c, sources);
        const double conversion = Conversion::Seconds(programs, c.Which, sources.Directory, *c.From);
        if (run < 0) continue;  // the warming round
        timings.Copies.push_back(copy);
        timings.Floors.push_back(floor);
        timings.Conversions.push_back(conversion);
    }
    return timings;
}

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintTimes(const std::string& figure, const TimedCase& c, const Timings& timings) {
    const bool floor = c.Against == Reference::Floor;
    const std::vector<double>& reference = floor ? timings.Floors : timings.Copies;
    const std::string referenceName = floor ? "floor" : "cp";
    const double ratio = Table::Median(timings.Conversions) / Table::Median(reference);
    Table::Print({figure, Table::MillisecondsOf(timings.Conversions),
                  referenceName + " " + Table::MillisecondsOf(reference), Table::Fixed(ratio, 2) + "x",
                  "<= " + Table::Fixed(c.Target, 2) + "x " + referenceName, Verdict(ratio <= c.Target)});
    Table::Print({"  floor: read it, write as many bytes", Table::MillisecondsOf(timings.Floors),
                  "cp " + Table::MillisecondsOf(timings.Copies),
                  Table::Fixed(Table::Median(timings.Floors) / Table::Median(timings.Copies), 2) + "x", "to watch",
                  "watch"});
}

void PrintNotRun(const std::string& figure, const std::string& why) {
    Table::Print({figure, "-", "-", "-", "-", why});
}

void RunCase(const std::string& programs, const Sources& sources, const TimedCase& c) {
    const std::string figure = std::string(Conversion::Name(c.Which)) + ", " + c.From->Label + " source, whole run";
    if (!fs::exists(fs::path(programs) / Conversion::Name(c.Which))) {
        PrintNotRun(figure, "not built");
        return;
    }
    try {
        PrintTimes(figure, c, TimeInTurns(programs, c, sources));
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(figure, "FAILED");
    }
}

}  // namespace

void Run(const std::string& programDirectory, const Sources& sources) {
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    // The sizes users' files have, against cp; then the large sources, where
    // quorvel is held to the floor and quorvel2 to cp.
    const std::vector<TimedCase> cases{
        {Program::Quorvel, &sources.Of4KiB, Reference::Copy, 1.0},
        {Program::Quorvel, &sources.Of32KiB, Reference::Copy, 1.0},
        {Program::Quorvel, &sources.Of1MiB, Reference::Copy, 1.25},
        {Program::Quorvel, &sources.Of64MiB, Reference::Floor, 1.25},
        {Program::Quorvel2, &sources.Of4KiB, Reference::Copy, 1.0},
        {Program::Quorvel2, &sources.Of32KiB, Reference::Copy, 1.0},
        {Program::Quorvel2, &sources.Of1MiB, Reference::Copy, 1.5},
        {Program::Quorvel2, &sources.ManyLines, Reference::Copy, 2.0},
    };
    for (const TimedCase& c : cases) RunCase(programs, sources, c);
}

}  // namespace ProgramFigures
