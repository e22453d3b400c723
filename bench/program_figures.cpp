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

enum class CoresAllowed { Two, One };

struct TimedCase {
    Program Which;
    const Source* From;
    Reference Against;
    double Target;  // the most the program's median may be, as a ratio to the reference's
    CoresAllowed Cores = CoresAllowed::Two;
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

// The ratio of the medians, which the target holds, and of the 75th
// percentiles beside it: "1.19x, p75 1.21x".
std::string RatiosOf(const std::vector<double>& measured, const std::vector<double>& reference) {
    const double p75 = Table::Percentile75(measured) / Table::Percentile75(reference);
    return Table::Fixed(Ratio(measured, reference), 2) + "x, p75 " + Table::Fixed(p75, 2) + "x";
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
                  referenceName + " " + Table::MillisecondsOf(reference), RatiosOf(timings.Conversions, reference),
                  "<= " + Table::Fixed(c.Target, 2) + "x " + referenceName, Verdict(ratio <= c.Target)});
    PrintToWatch("  floor: read it, write as many bytes", timings.Floors, "cp", timings.Copies);
}

void PrintNotRun(const std::string& figure, const std::string& why) {
    Table::Print({figure, "-", "-", "-", "-", why});
}

std::string FigureName(const TimedCase& c) {
    return std::string(Conversion::Name(c.Which)) + ", " + c.From->Label + ", " +
           (c.Cores == CoresAllowed::One ? "one core" : "whole run");
}

void RunCase(const std::string& programs, const Sources& sources, const TimedCase& c) {
    const std::string figure = FigureName(c);
    if (!fs::exists(fs::path(programs) / Conversion::Name(c.Which))) {
        PrintNotRun(figure, "not built");
        return;
    }
    try {
        const bool oneCore = c.Cores == CoresAllowed::One;
        PrintTimes(figure, c, oneCore ? TimeOnOneCore(programs, c, sources) : TimeInTurns(programs, c, sources));
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        PrintNotRun(figure, "FAILED");
    }
}

// The targets of a kind of source: real art is held to the made art's.
struct Targets {
    double Small;  // 4 KiB and 32 KiB, against cp
    double Quorvel1MiB;
    double Quorvel2_1MiB;
    double Quorvel64MiB;  // against the floor, on two cores and on one
    double ManyLines;     // quorvel2 on 32,767 lines, against cp
};

Targets TargetsOf(SourceKind kind) {
    if (kind == SourceKind::ShortLines) return {0.6, 1.2, 1.3, 1.5, 1.6};
    return {0.6, 1.0, 1.1, 1.25, 1.6};
}

std::vector<TimedCase> CasesOf(const SourceSet& set) {
    const Targets t = TargetsOf(set.Kind);
    return {
        {Program::Quorvel, &set.Of4KiB, Reference::Copy, t.Small},
        {Program::Quorvel, &set.Of32KiB, Reference::Copy, t.Small},
        {Program::Quorvel, &set.Of1MiB, Reference::Copy, t.Quorvel1MiB},
        {Program::Quorvel, &set.Of64MiB, Reference::Floor, t.Quorvel64MiB},
        {Program::Quorvel, &set.Of64MiB, Reference::Floor, t.Quorvel64MiB, CoresAllowed::One},
        {Program::Quorvel2, &set.Of4KiB, Reference::Copy, t.Small},
        {Program::Quorvel2, &set.Of32KiB, Reference::Copy, t.Small},
        {Program::Quorvel2, &set.Of1MiB, Reference::Copy, t.Quorvel2_1MiB},
        {Program::Quorvel2, &set.ManyLines, Reference::Copy, t.ManyLines},
    };
}

}  // namespace

void Run(const std::string& programDirectory, const Sources& sources) {
    const std::string programs = ChildRun::AbsolutePath(programDirectory);
    // The sizes users' files have, against cp; then the large sources, where
    // quorvel is held to the floor (on one core as well as two) and
    // quorvel2 to cp. Each kind of source in turn.
    for (const SourceSet* set : sources.Kinds()) {
        if (!set->Present) {
            Table::Print(
                {"quorvel and quorvel2, real-art sources", "-", set->Absent, "-", "-", "skipped: no examples"});
            continue;
        }
        for (const TimedCase& c : CasesOf(*set)) RunCase(programs, sources, c);
    }
}

}  // namespace ProgramFigures
