#include "bench/program_figures.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/child_run.h"
#include "bench/conversion.h"
#include "bench/cores.h"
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
    // A row more, to watch: the same runs with only one core allowed, where
    // the converters start no helper thread; it shows that a helper they
    // may start on two costs nothing to a user who has one.
    bool OnOneCoreToo = false;
};

constexpr bool AndOnOneCore = true;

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

// The same turns as on two cores, with the benchmark and so every run it
// starts (cp and the floor too, so that they stay the program's reference)
// held to one core.
Timings TimeOnOneCore(const std::string& programs, const TimedCase& c, const Sources& sources) {
    const Cores::OneCoreHeld oneCore;
    return TimeInTurns(programs, c, sources);
}

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

double Ratio(const std::vector<double>& measured, const std::vector<double>& reference) {
    return Table::Median(measured) / Table::Median(reference);
}

// A row against a reference with no target.
void PrintToWatch(const std::string& figure, const std::vector<double>& measured, const std::string& referenceName,
                  const std::vector<double>& reference) {
    Table::Print({figure, Table::MillisecondsOf(measured), referenceName + " " + Table::MillisecondsOf(reference),
                  Table::Fixed(Ratio(measured, reference), 2) + "x", "to watch", "watch"});
}

const std::vector<double>& ReferenceTimes(const TimedCase& c, const Timings& timings) {
    return c.Against == Reference::Floor ? timings.Floors : timings.Copies;
}

std::string ReferenceName(const TimedCase& c) { return c.Against == Reference::Floor ? "floor" : "cp"; }

void PrintTimes(const std::string& figure, const TimedCase& c, const Timings& timings) {
    const std::vector<double>& reference = ReferenceTimes(c, timings);
    const std::string referenceName = ReferenceName(c);
    const double ratio = Ratio(timings.Conversions, reference);
    Table::Print({figure, Table::MillisecondsOf(timings.Conversions),
                  referenceName + " " + Table::MillisecondsOf(reference), Table::Fixed(ratio, 2) + "x",
                  "<= " + Table::Fixed(c.Target, 2) + "x " + referenceName, Verdict(ratio <= c.Target)});
    PrintToWatch("  floor: read it, write as many bytes", timings.Floors, "cp", timings.Copies);
}

// The program's runs on one core against its reference's on that core.
void PrintOneCoreTimes(const std::string& figure, const TimedCase& c, const Timings& timings) {
    PrintToWatch(figure, timings.Conversions, ReferenceName(c), ReferenceTimes(c, timings));
}

void PrintNotRun(const std::string& figure, const std::string& why) {
    Table::Print({figure, "-", "-", "-", "-", why});
}

enum class CoresAllowed { Two, One };

void RunCase(const std::string& programs, const Sources& sources, const TimedCase& c, CoresAllowed cores) {
    const bool oneCore = cores == CoresAllowed::One;
    const std::string figure = std::string(Conversion::Name(c.Which)) + ", " + c.From->Label + " source, " +
                               (oneCore ? "one core" : "whole run");
    if (!fs::exists(fs::path(programs) / Conversion::Name(c.Which))) {
        PrintNotRun(figure, "not built");
        return;
    }
    try {
        if (oneCore) {
            PrintOneCoreTimes(figure, c, TimeOnOneCore(programs, c, sources));
        } else {
            PrintTimes(figure, c, TimeInTurns(programs, c, sources));
        }
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(figure, "FAILED");
    }
}

}  // namespace

void Run(const std::string& programDirectory, const Sources& sources) {
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    // The sizes users' files have, against cp; then the large sources, where
    // quorvel is held to the floor and quorvel2 to cp, and watched on one
    // core as well.
    const std::vector<TimedCase> cases{
        {Program::Quorvel, &sources.Of4KiB, Reference::Copy, 1.0},
        {Program::Quorvel, &sources.Of32KiB, Reference::Copy, 1.0},
        {Program::Quorvel, &sources.Of1MiB, Reference::Copy, 1.25},
        {Program::Quorvel, &sources.Of64MiB, Reference::Floor, 1.25, AndOnOneCore},
        {Program::Quorvel2, &sources.Of4KiB, Reference::Copy, 1.0},
        {Program::Quorvel2, &sources.Of32KiB, Reference::Copy, 1.0},
        {Program::Quorvel2, &sources.Of1MiB, Reference::Copy, 1.5},
        {Program::Quorvel2, &sources.ManyLines, Reference::Copy, 2.0, AndOnOneCore},
    };
    for (const TimedCase& c : cases) {
        RunCase(programs, sources, c, CoresAllowed::Two);
        if (c.OnOneCoreToo) RunCase(programs, sources, c, CoresAllowed::One);
    }
}

}  // namespace ProgramFigures
