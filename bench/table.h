// The table of figures that `make bench` prints, one row a figure.
#pragma once

#include <string>
#include <vector>

namespace Table {

// Every figure is the median of this many runs: the programs, short and
// at the mercy of the machine's load, more often than the figures measured
// in the benchmark's own process; and the runs on the small sources, which
// take about a millisecond each and are mostly the process's start and
// end, most often of all.
inline constexpr int ProgramRuns = 11;
inline constexpr int SmallSourceRuns = 51;
inline constexpr int Runs = 5;

struct Row {
    std::string Figure;
    std::string Measured;
    std::string Reference;
    std::string Ratio;
    std::string Target;
    // "met", "MISSED", "watch" for a figure without a target, "skipped: ..."
    // for one the machine could not take; anything else is a failure.
    std::string Verdict;
};

double Median(std::vector<double> values);
// The 75th percentile by nearest rank: the value three quarters of the
// runs were at or under.
double Percentile75(std::vector<double> values);

// Numbers as the table shows them.
std::string Fixed(double value, int decimals);
std::string Milliseconds(double seconds);
std::string KiB(long kib);
std::string KiBChange(long kib);  // "+12 KiB", "-4 KiB"
// The median of the runs, their 75th percentile beside it:
// "1.23 ms (p75 1.30)", "2048 KiB (p75 2052)".
std::string MillisecondsOf(const std::vector<double>& seconds);
std::string KiBOf(const std::vector<double>& kib);

// `cores` says which cores the figures are taken on.
void PrintMachine(const std::string& cores);
void PrintHeader();
void Print(const Row& row);
void PrintFooter();

// True while no printed row has missed its target.
bool AllTargetsMet();

}  // namespace Table
