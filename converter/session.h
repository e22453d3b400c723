// The session of one run: its mode and answers, the two files it has open,
// and its end. Each program has one.
//
// A run (ConverterRunner) calls, in order: Start (with the command
// line), then in the interactive mode BeginRun and AskAnswers; CheckSource
// (the run ends with status 1 when it says no), ApplyNameRule (status 3
// when it refuses), the program's generator, which opens the source
// (OpenSource) and then the include file (OpenInclude) and writes the
// statements, and FinishRun. A RunError raised on the way goes to the
// program's top level, which hands it to ReportFatalError. Either way the
// run's status goes back to main.
//
// In the argument mode the answers come from the command line, nothing is
// drawn (the console is kept in memory), and what the screen would say
// goes to standard error as one line: "program: file: what".
#pragma once

#include <string>
#include <string_view>

#include "converter/command_line.h"
#include "converter/error_steps.h"

namespace ConverterSession {

// The status of a run that ends with "ANSI/ASCII file doesn't exist!".
inline constexpr int SourceMissingStatus = 1;
// The status of a run whose name is no BASIC variable name.
inline constexpr int NameRefusedStatus = 3;

// The mode and the answers the command line gives, and how the files are
// to be read and written (--lf, --replace); the console started for the
// mode (the screen, or memory). Interactive until told otherwise.
void Start(std::string_view programName, const CommandLine::Request& request);
bool Interactive();

// The answers, source and include path and name: typed (first field
// only, case kept, CP437) or given as arguments (the host's bytes). The
// name, which the generators write, ends in "$" once the name rule has
// been applied.
const std::string& TargetName();

// Clears the screen; the cursor waits at the top left.
void BeginRun();
// The two path questions, then the program's own third question.
void AskAnswers(std::string_view thirdPrompt);
// True when the source's path names an ordinary file; otherwise says so and is
// false, before any file is opened.
bool CheckSource();
// True when TargetName is a BASIC variable name (IncludeGrammar's name
// rule), and then ends it in "$"; otherwise says so and is false, before
// any file is opened.
bool ApplyNameRule();
// The session's files, open until its end: the source as the
// SourceReader, at its first byte (again, when it is open already), and
// the include file as the IncludeWriter. Whichever opens second checks
// that the two are not one file under two names, and the include file
// that it is neither standard output nor standard error (70 for either).
void OpenSource();
void OpenInclude();
// A warning about the source that does not stop the run: on the row below
// the answers, or on standard error.
void WarnAboutSource(std::string_view warning);

// The two empty lines, every line safely in the include file, the closing
// message, every file closed; the run's status, 0.
int FinishRun();

// The top level's answer to a RunError: the fatal error report, every open
// file closed (the include file keeping every whole line written); the
// run's status, the error number.
int ReportFatalError(RunError error);

}  // namespace ConverterSession
