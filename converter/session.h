// The session of one run: its start, the three questions, the existence
// check, the name rule and its end. Each program has one.
//
// A run calls, in order: BeginRun, AskAnswers, CheckSource (the run ends
// with status 1 when it says no), ApplyNameRule, its generator (which opens
// the source, then the include file), FinishRun. A RunError raised on the
// way goes to the program's top level, which hands it to ReportFatalError.
// Either way the run's status goes back to main.
#pragma once

#include <string>
#include <string_view>

#include "ansi/run_error.h"

namespace ConverterSession {

// The status of a run that ends with "ANSI/ASCII file doesn't exist!".
inline constexpr int SourceMissingStatus = 1;

// The answers, as typed: first field only, case kept. TargetName ends in
// "$" once the name rule has been applied.
const std::string& SourcePath();
const std::string& IncludePath();
const std::string& TargetName();

// Clears the screen; the cursor waits at the top left.
void BeginRun();
// The two path questions, then the program's own third question.
void AskAnswers(std::string_view thirdPrompt);
// True when SourcePath names an ordinary file; otherwise says so on the
// screen and is false, before any file is opened.
bool CheckSource();
void ApplyNameRule();

// The two empty lines, every line safely in the include file, the closing
// message, every file closed; the run's status, 0.
int FinishRun();

// The top level's answer to a RunError: the fatal error report, every open
// file closed (the include file keeping every whole line written); the
// run's status, the error number.
int ReportFatalError(const RunError& error);

}  // namespace ConverterSession
