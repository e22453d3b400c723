// The run of a converter program, from its command line to its status: the
// same for quorvel and quorvel2, which differ only in their texts and in
// their generator. Each program's main reads as its run:
//
//   try {
//       if (ConverterRunner::Begin(Texts, argc, argv)) Generator::WriteStatements();
//       return ConverterRunner::End();
//   } catch (...) {
//       return ConverterRunner::End(std::current_exception());
//   }
//
// The generator opens the session's files (ConverterSession::OpenSource,
// then OpenInclude), writes the program's statements, and raises RunError
// on any failure.
#pragma once

#include <exception>
#include <string_view>

#include "converter/command_line.h"

// What tells the two programs apart before their generator runs.
struct ConverterTexts {
    CommandLine::ProgramTexts Command;
    std::string_view BannerLine;
    std::string_view ThirdPrompt;
};

namespace ConverterRunner {

// The command line read, the session started in its mode, then Ask. True
// when the generator is to write its statements; false when the run is
// over already (--help, --version, a wrong command line, a missing
// source, a refused name), its status kept for End.
bool Begin(const ConverterTexts& texts, int argc, const char* const argv[]);

// In the interactive mode the cleared screen, the banner and the three
// questions; then the existence check and the name rule. True when the
// generator is to write; otherwise the run's status is kept for End.
bool Ask(const ConverterTexts& texts);

// The run's end: after the generator, the session's end (the closing
// lines and message); after the exception that ended the run (a RunError,
// or memory refused), the fatal error report; then the console given
// back. The run's status. Raises nothing but an exception of another kind
// it is given.
int End(std::exception_ptr ended = nullptr);

}  // namespace ConverterRunner
