// `make bench`: makes the sources, runs every figure, prints the table.
//
//   quorvel_bench PROGRAM-FOLDER DATA-FOLDER
//
// Ends with status 1 when a figure missed its target.
#include <cstdio>
#include <exception>

#include "bench/ansi_art.h"
#include "bench/cores.h"
#include "bench/memory_figures.h"
#include "bench/program_figures.h"
#include "bench/sources.h"
#include "bench/table.h"
#include "bench/viewer_figures.h"
#include "bench/writer_figures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER DATA-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        // Before any program is started, so that each inherits the cores.
        Table::PrintMachine(Cores::PinToTwo());
        const Sources sources = MakeSources(argv[2]);
        Table::PrintHeader();
        ProgramFigures::Run(argv[1], sources);
        MemoryFigures::Run(argv[1], sources);
        for (const Source* stream : sources.AnsiStreams()) {
            WriterFigures::RunThroughput(stream->Label, AnsiArt::ReadWhole(stream->Path));
        }
        ViewerFigures::Run(argv[1], sources);
        WriterFigures::RunCharacterCosts();
        Table::PrintFooter();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "benchmark failed: %s\n", failure.what());
        return 2;
    }
    return Table::AllTargetsMet() ? 0 : 1;
}
