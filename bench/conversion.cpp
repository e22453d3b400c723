/*
 * Runs a converter once on a source and accepts its time or peak memory only if it ended with
 * status 0 and its include file has exactly the computed size. Each measurement clears the old
 * include file, runs the program, then checks and removes the new one, so nothing carries over
 * between runs. The size is worked out from the byte, line and quote counts of the source.
 */
#include "bench/conversion.h"

#include <filesystem>
#include <stdexcept>

namespace Conversion {
namespace {

namespace fs = std::filesystem;

constexpr const char* VariableName = "art";  // the third answer; becomes art$
constexpr const char* IncludeName = "out.inc";

// Starts at 1, so 0 counts as one digit; 9 gives 1 and 10 gives 2.
uint64_t DecimalDigits(uint64_t n) {
    uint64_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

ChildRun::Command Command(const std::string& programs, Program program, const std::string& directory,
                          const Source& source) {
    // A leftover file would add to the size checked later. This happens while the command is
    // built, before the clock starts.
    fs::remove(fs::path(directory) / IncludeName);
    return {{programs + "/" + Name(program)},
            directory,
            source.FileName() + "\n" + IncludeName + "\n" + VariableName + "\n"};
}

void CheckEnd(Program program, int exitStatus, const std::string& directory, const Source& source) {
    if (exitStatus != 0) {
        fs::remove(fs::path(directory) / IncludeName);
        throw std::runtime_error(std::string(Name(program)) + " ended with status " + std::to_string(exitStatus));
    }
    // Reached only after status 0, so a crash is reported by its status and not as a wrong size.
    CheckAndRemove(directory, IncludeName, ExpectedIncludeBytes(program, source.Facts), Name(program));
}

}  // namespace

const char* Name(Program program) { return program == Program::Quorvel ? "quorvel" : "quorvel2"; }

uint64_t ExpectedIncludeBytes(Program program, const AnsiArt::SourceFacts& source) {
    const uint64_t name = std::string(VariableName).size() + 1;  // art$
    // Each line loses its CR LF and each quote grows from 1 byte to 12. One 80-byte line with one
    // quote gives 80 - 2 + 11 = 89.
    const uint64_t text = source.Bytes - 2 * source.Lines + 11 * source.Quotes;
    const uint64_t closing = 4;  // two empty lines
    if (program == Program::Quorvel) {
        const uint64_t first = 9;          // t$ = "" CR LF
        const uint64_t last = name + 7;    // art$ = t$ CR LF
        // For one 80-byte line without quotes: 9 + 78 + 22 + 11 + 4 = 124 bytes.
        return first + text + 22 * source.Lines + last + closing;
    }
    const uint64_t first = 4 + name + 2 + DecimalDigits(source.Lines) + 2;  // dim art$(N) CR LF
    uint64_t indexDigits = 0;
    // Each line's index is written in decimal, so its width varies: 12 lines take 9 + 3 * 2 = 15
    // digits.
    for (uint64_t i = 1; i <= source.Lines; ++i) indexDigits += DecimalDigits(i);
    return first + text + (name + 19 + 2) * source.Lines + indexDigits + closing;
}

double Seconds(const std::string& programs, Program program, const std::string& directory, const Source& source) {
    const ChildRun::Timed run = ChildRun::Time(Command(programs, program, directory, source));
    CheckEnd(program, run.ExitStatus, directory, source);
    return run.Seconds;
}

long PeakKiB(const std::string& programs, Program program, const std::string& directory, const Source& source) {
    const ChildRun::Traced run = ChildRun::PeakMemory(Command(programs, program, directory, source));
    // Comes before the test for a missing peak, so the include file is removed in that case too.
    CheckEnd(program, run.ExitStatus, directory, source);
    if (run.PeakKiB < 0) throw std::runtime_error(std::string("no peak memory read for ") + Name(program));
    return run.PeakKiB;
}

void CheckAndRemove(const std::string& directory, const std::string& file, uint64_t bytes, const std::string& who) {
    const fs::path path = fs::path(directory) / file;
    // A file that was never made counts as 0 bytes, and the message then says so.
    const uint64_t written = fs::exists(path) ? fs::file_size(path) : 0;
    fs::remove(path);
    if (written != bytes) {
        throw std::runtime_error(who + " wrote " + std::to_string(written) + " bytes, not " + std::to_string(bytes));
    }
}

}  // namespace Conversion
