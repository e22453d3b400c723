#include "converter/command_line.h"

#include <vector>

#include "converter/error_words.h"
#include "platform/standard_streams.h"

namespace CommandLine {
namespace {

constexpr std::string_view Version = "1.0";

std::string UsageLines(std::string_view name) {
    const std::string program(name);
    return "Usage: " + program + " [OPTION]... SOURCE INCLUDE NAME\n" +
           "  or:  " + program + "   (no arguments: the three questions on the screen)\n";
}

std::string Help(const ProgramTexts& program) {
    return UsageLines(program.Name) + "Turns the ANSI/ASCII file SOURCE into BASIC statements that rebuild its text\n" +
           std::string(program.Builds) +
           ",\n"
           "appended to the include file INCLUDE (created when missing). Nothing is\n"
           "drawn; messages go to standard error.\n"
           "\n"
           "  -r, --replace  INCLUDE afterwards holds this run's statements alone; the old\n"
           "                 file is replaced only when the run succeeds\n"
           "      --lf       a lone LF also ends a source line (a file saved with Unix\n"
           "                 line ends)\n"
           "  -h, --help     show this help and end\n"
           "  -V, --version  show the version and end\n"
           "      --         what follows is SOURCE INCLUDE NAME, even if it begins with -\n"
           "\n"
           "NAME is a BASIC variable name: a letter, then letters, digits and periods,\n"
           "with an optional $ at its end (added when missing).\n"
           "\n"
           "Exit status: 0 converted; 1 SOURCE does not exist; 2 a wrong command line;\n"
           "3 NAME is not a variable name; otherwise the error number of a fatal error.\n";
}

Request Answer(int status) {
    Request request;
    request.Interactive = false;
    request.Answered = true;
    request.Status = status;
    return request;
}

Request Refuse(const ProgramTexts& program, const std::string& why) {
    const std::string name(program.Name);
    StandardStreams::ToError(name + ": " + why + "\n" + UsageLines(program.Name) + "Try '" + name +
                             " --help' for more.\n");
    return Answer(UsageStatus);
}

// --help's or --version's text on standard output; a write that failed
// (a full disk, /dev/full) is no success: said on standard error, and the
// status is its error number.
Request AnswerOnOutput(const ProgramTexts& program, const std::string& text) {
    const int error = StandardStreams::ToOutput(text);
    if (error == 0) return Answer(0);
    const RunError failure{static_cast<int16_t>(error), 0};
    StandardStreams::ToError(std::string(program.Name) + ": standard output: write error: " +
                             std::string(ErrorWords::Meaning(failure)) + "\n");
    return Answer(error);
}

// One option; false when it is none of ours.
bool TakeOption(std::string_view option, Request& request, bool& help, bool& version) {
    if (option == "--help" || option == "-h") {
        help = true;
    } else if (option == "--version" || option == "-V") {
        version = true;
    } else if (option == "--replace" || option == "-r") {
        request.Replace = true;
    } else if (option == "--lf") {
        request.LineFeedEnds = true;
    } else {
        return false;
    }
    return true;
}

// "-rV" is "-r -V", as with most commands.
bool TakeArgument(std::string_view argument, Request& request, bool& help, bool& version) {
    if (argument.starts_with("--") || argument.size() == 2) return TakeOption(argument, request, help, version);
    for (const char letter : argument.substr(1)) {
        if (!TakeOption(std::string{'-', letter}, request, help, version)) return false;
    }
    return true;
}

}  // namespace

Request Read(const ProgramTexts& program, int argc, const char* const argv[]) {
    Request request;
    if (argc <= 1) return request;
    request.Interactive = false;
    std::vector<std::string> operands;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (!TakeArgument(argument, request, help, version)) {
            return Refuse(program, "unknown option '" + std::string(argument) + "'");
        }
    }
    if (help) return AnswerOnOutput(program, Help(program));
    if (version) return AnswerOnOutput(program, std::string(program.Name) + " " + std::string(Version) + "\n");
    if (operands.size() != 3) {
        return Refuse(program, operands.size() < 3 ? "SOURCE, INCLUDE and NAME are needed"
                                                   : "too many operands: '" + operands[3] + "'");
    }
    request.Source = operands[0];
    request.Include = operands[1];
    request.Name = operands[2];
    return request;
}

}  // namespace CommandLine
