// The table of figures that `make bench` prints, one row a figure.
#pragma once

#include <string>
#include <vector>

namespace Table {

// Every figure is the median of this many runs: the programs, short and
// at the mercy of the machine's load, more often than the figures measured
// in the benchmark's own process.
inline constexpr int ProgramRuns = 11;
inline constexpr int Runs = 5;

struct Row {
    std::string Figure;
    std::string Measured;
    std::string Reference;
    std::string Ratio;
    std::string Target;
    std::string Verdict;  // "met", "MISSED", or "watch" for a figure without a target
};

double Median(std::vector<double> values);

// Numbers as the table shows them.
std::string Fixed(double value, int decimals);
std::string Milliseconds(double seconds);
std::string KiB(long kib);

// `cores` says which cores the figures are taken on.
void PrintMachine(const std::string& cores);
void PrintHeader();
void Print(const Row& row);
void PrintFooter();

// True while no printed row has missed its target.
bool AllTargetsMet();

}  // namespace Table
