/*
 * Turns lists of timings and memory peaks into medians, percentiles and text, and prints them as
 * the rows of one Markdown table. PrintMachine, PrintHeader, the rows through Print and then
 * PrintFooter are meant to come in that order. Print also records in the shared flag Missed
 * whether a row fell short, and both PrintFooter and AllTargetsMet read it, so they speak only for
 * the rows printed before them.
 */
#include "bench/table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace Table {
namespace {

// PrintCells and PrintRule share these widths. They are minimums: a longer text is printed whole
// and pushes its row out of line.
constexpr int FigureWidth = 46;
constexpr int MeasuredWidth = 22;
constexpr int ReferenceWidth = 33;
constexpr int RatioWidth = 18;
constexpr int TargetWidth = 23;
constexpr int VerdictWidth = 13;

// Set by Print and not cleared again, so one bad row decides the whole run's result.
bool Missed = false;

// The value after "key:" on the first line of a /proc file that starts
// with `key`.
std::string ProcValue(const char* path, const std::string& key) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // Only the start is compared, so the padding before the colon does not matter: "model
        // name\t: X" gives "X" for the key "model name".
        if (line.compare(0, key.size(), key) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        // A key with nothing after its colon gives an empty string; "unknown" means that no line
        // matched or the file did not open.
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return "unknown";
}

void PrintCells(const Row& row) {
    std::printf("| %-*s | %*s | %*s | %*s | %-*s | %-*s |\n", FigureWidth, row.Figure.c_str(), MeasuredWidth,
                row.Measured.c_str(), ReferenceWidth, row.Reference.c_str(), RatioWidth, row.Ratio.c_str(),
                TargetWidth, row.Target.c_str(), VerdictWidth, row.Verdict.c_str());
}

void PrintRule() {
    // A plain column adds 2 dashes for the spaces around its cell. A right-aligned one adds 1 and
    // the colon, which comes to the same: 22 + 1 + 1 = 24.
    std::printf("|%s|%s:|%s:|%s:|%s|%s|\n", std::string(FigureWidth + 2, '-').c_str(),
                std::string(MeasuredWidth + 1, '-').c_str(), std::string(ReferenceWidth + 1, '-').c_str(),
                std::string(RatioWidth + 1, '-').c_str(), std::string(TargetWidth + 2, '-').c_str(),
                std::string(VerdictWidth + 2, '-').c_str());
}

}  // namespace

// Takes a copy, since sorting would otherwise disturb the caller's order of runs.
double Median(std::vector<double> values) {
    if (values.empty()) throw std::invalid_argument("median of nothing");
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the middle two: 1, 2, 4, 10 gives (2 + 4) / 2 = 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Percentile75(std::vector<double> values) {
    if (values.empty()) throw std::invalid_argument("percentile of nothing");
    std::sort(values.begin(), values.end());
    // Whole-number rounding up: 5 runs give 18 / 4 = 4, the fourth value, and 11 runs give 36 / 4
    // = 9, the ninth.
    const size_t rank = (3 * values.size() + 3) / 4;  // ceil(0.75 n), from 1
    return values[rank - 1];
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Milliseconds(double seconds) { return Fixed(seconds * 1000, 1) + " ms"; }

std::string KiB(long kib) { return std::to_string(kib) + " KiB"; }

std::string KiBChange(long kib) {
    std::string change = KiB(kib);
    // Zero gets a plus as well; a negative number brings its own sign.
    if (kib >= 0) change.insert(0, 1, '+');
    return change;
}

// Two decimals: a run on a small source takes about a millisecond.
std::string MillisecondsOf(const std::vector<double>& seconds) {
    return Fixed(Median(seconds) * 1000, 2) + " ms (p75 " + Fixed(Percentile75(seconds) * 1000, 2) + ")";
}

std::string KiBOf(const std::vector<double>& kib) {
    // A single run has no spread to show, so its percentile is left out.
    if (kib.size() == 1) return KiB(static_cast<long>(kib[0]));
    return KiB(static_cast<long>(Median(kib))) + " (p75 " + std::to_string(static_cast<long>(Percentile75(kib))) +
           ")";
}

// MemTotal is given in kB.
std::string MemoryInGiB() {
    const std::string total = ProcValue("/proc/meminfo", "MemTotal");
    // atof stops at the unit after the number, and gives 0 for "unknown", which is then returned
    // as it stands.
    const double kB = std::atof(total.c_str());
    // kB over 2^20 is GiB: 16777216 kB gives "16.0 GiB".
    return kB > 0 ? Fixed(kB / (1 << 20), 1) + " GiB" : total;
}

void PrintMachine(const std::string& cores) {
    std::printf("Machine: %u cores, %s, %s memory\n", std::thread::hardware_concurrency(),
                ProcValue("/proc/cpuinfo", "model name").c_str(), MemoryInGiB().c_str());
    std::printf("%s\n", cores.c_str());
    std::printf("Every figure is a median against a reference measured in the same run; the programs'\n"
                "have their 75th percentile (p75) beside it. Programs timed %d runs (%d on the sources of\n"
                "1 MiB and less), their peak memory %d traced runs (1 on the 1 GiB source), figures in\n"
                "the benchmark's own process %d runs.\n\n",
                ProgramRuns, SmallSourceRuns, Runs, Runs);
}

void PrintHeader() {
    PrintCells(Row{"Figure", "Measured", "Reference", "Ratio", "Target", "Result"});
    PrintRule();
    std::fflush(stdout);
}

void Print(const Row& row) {
    const bool skipped = row.Verdict.rfind("skipped", 0) == 0;
    // Verdicts not listed here count against the run, so "FAILED" and "not built" do as well as
    // "MISSED".
    if (row.Verdict != "met" && row.Verdict != "watch" && !skipped) Missed = true;
    PrintCells(row);
    // Shows each row as soon as it is measured, even when the output goes to a pipe.
    std::fflush(stdout);
}

void PrintFooter() {
    std::printf("\n%s\n", Missed ? "Some figures MISSED their targets." : "Every target met.");
}

bool AllTargetsMet() { return !Missed; }

}  // namespace Table
