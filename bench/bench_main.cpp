// `make bench`: makes the sources, runs every figure, prints the table.
//
//   quorvel_bench PROGRAM-FOLDER DATA-FOLDER
//
// Ends with status 1 when a figure missed its target.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "bench/ansi_art.h"
#include "bench/cores.h"
#include "bench/program_figures.h"
#include "bench/table.h"
#include "bench/writer_figures.h"

namespace {

constexpr uint64_t LargeBytes = uint64_t{64} << 20;
constexpr uint64_t SmallBytes = uint64_t{1} << 20;
constexpr uint64_t ManyLines = 32767;  // the most lines quorvel2 can count

ProgramFigures::Sources MakeSources(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    ProgramFigures::Sources sources{directory.string(), (directory / "art-64MiB.ans").string(),
                                    (directory / "art-32767-lines.ans").string(),
                                    (directory / "art-1MiB.ans").string()};
    AnsiArt::WriteSourceOfSize(sources.Large, LargeBytes, 0x51A7E);
    AnsiArt::WriteSourceOfLines(sources.ManyLines, ManyLines, 0xB10C);
    AnsiArt::WriteSourceOfSize(sources.Small, SmallBytes, 0xD00B);
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER DATA-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        // Before any program is started, so that each inherits the cores.
        Table::PrintMachine(Cores::PinToTwo());
        const ProgramFigures::Sources sources = MakeSources(argv[2]);
        Table::PrintHeader();
        ProgramFigures::Run(argv[1], sources);
        const double peerSeconds = WriterFigures::RunThroughput(AnsiArt::ReadWhole(sources.Large));
        ProgramFigures::RunViewer(argv[1], sources, peerSeconds);
        WriterFigures::RunCharacterCosts();
        Table::PrintFooter();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "benchmark failed: %s\n", failure.what());
        return 2;
    }
    return Table::AllTargetsMet() ? 0 : 1;
}
