// The run of a converter program, from its command line to its status: the
// same for quorvel and quorvel2, which differ only in their texts and in
// their generator.
#pragma once

#include <string_view>

#include "converter/command_line.h"

struct ConverterProgram {
    CommandLine::ProgramTexts Texts;
    std::string_view BannerLine;
    std::string_view ThirdPrompt;
    // The generator: opens the session's files (ConverterSession::OpenSource,
    // then OpenInclude) and writes the program's statements. Raises
    // RunError on any failure.
    void (*WriteStatements)();
};

namespace ConverterRunner {

// The program's whole life: the command line, the session in its mode,
// Run, the fatal error report when a RunError or a refusal of memory ended
// it, and the console given back; the program's status.
int Main(const ConverterProgram& program, int argc, const char* const argv[]);

// A run of the started session: in the interactive mode the cleared
// screen, the banner and the three questions; the existence check, the
// name rule, the generator and the session's end. The run's status; a
// RunError goes to the caller.
int Run(const ConverterProgram& program);

}  // namespace ConverterRunner
