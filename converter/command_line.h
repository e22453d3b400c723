// The command line. With no arguments at all a program is the interactive
// one: the three questions on the screen. With arguments it converts
// SOURCE into INCLUDE under NAME, as the same three answers would, and
// draws nothing; or it answers --help and --version, or refuses a wrong
// command line with its usage on standard error and status 2.
#pragma once

#include <string>
#include <string_view>

namespace CommandLine {

// The status of a wrong command line.
inline constexpr int UsageStatus = 2;

// What sets the two programs' command lines apart.
struct ProgramTexts {
    std::string_view Name;     // as the messages name the program
    std::string_view Builds;   // what NAME becomes, for --help
};

struct Request {
    bool Interactive = true;
    bool Answered = false;  // --help, --version or a wrong command line: said already
    int Status = 0;         // the program's status when Answered
    std::string Source;
    std::string Include;
    std::string Name;
    bool Replace = false;       // the include file gets this run's output alone
    bool LineFeedEnds = false;  // a lone LF ends a source line too
};

// Reads the arguments after the program's name; says what --help,
// --version or a wrong command line call for, on the stream each goes to.
Request Read(const ProgramTexts& program, int argc, const char* const argv[]);

}  // namespace CommandLine
