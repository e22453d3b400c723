#include "converter/command_line.h"

#include <getopt.h>

#include <vector>

#include "converter/error_words.h"
#include "core/version.h"
#include "platform/standard_streams.h"

namespace CommandLine {
namespace {

std::string UsageLines(std::string_view name) {
    const std::string program(name);
    return "Usage: " + program + " [OPTION]... SOURCE INCLUDE NAME\n" +
           "  or:  " + program + "   (no arguments: the three questions on the screen)\n";
}

std::string Help(const ProgramTexts& program) {
    return UsageLines(program.Name) + "Turns the ANSI/ASCII file SOURCE into BASIC statements that rebuild its text\n" +
           std::string(program.Builds) +
           ".\n"
           "They are appended to the include file INCLUDE (created when missing).\n"
           "Nothing is drawn; messages go to standard error.\n"
           "\n"
           "  -r, --replace  INCLUDE afterwards holds this run's statements alone; the old\n"
           "                 file is replaced only when the run succeeds\n"
           "      --lf       a lone LF also ends a source line (a file saved with Unix\n"
           "                 line ends)\n"
           "  -h, --help     show this help and end\n"
           "  -V, --version  show the version and end\n"
           "      --         what follows is SOURCE INCLUDE NAME, even if it begins with -\n"
           "\n"
           "NAME is the variable's name, a $ added unless it ends in one; one that is no\n"
           "BASIC variable name (a letter, then letters, digits and periods, an optional\n"
           "$ last) is warned of and taken.\n"
           "\n"
           "Exit status: 0 converted; 1 SOURCE does not exist; 2 a wrong command line;\n"
           "3 NAME holds the mark 26, a CR or an LF, or is longer than 255 characters;\n"
           "otherwise the error number of a fatal error.\n";
}

Request Answer(int status) {
    Request request;
    request.Interactive = false;
    request.Answered = true;
    request.Status = status;
    return request;
}

// getopt_long has said what is wrong with an option; the rest is ours.
Request RefuseAfterGetopt(const ProgramTexts& program) {
    StandardStreams::ToError(UsageLines(program.Name) + "Try '" + std::string(program.Name) + " --help' for more.\n");
    return Answer(UsageStatus);
}

Request Refuse(const ProgramTexts& program, const std::string& why) {
    StandardStreams::ToError(std::string(program.Name) + ": " + why + "\n");
    return RefuseAfterGetopt(program);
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

// The options as getopt_long takes them: a long option may be shortened
// to any unambiguous beginning (--rep, --vers), letters may be joined
// (-rV), and "--" ends the options. The leading '-' has every operand
// returned in its place (as option 1), so that options and operands may
// be mixed whatever POSIXLY_CORRECT says.
constexpr char ShortOptions[] = "-hVr";
constexpr int LineFeedOption = 256;
const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"replace", no_argument, nullptr, 'r'},
    {"lf", no_argument, nullptr, LineFeedOption},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

Request Read(const ProgramTexts& program, int argc, const char* const argv[]) {
    Request request;
    if (argc <= 1) return request;
    request.Interactive = false;
    // getopt_long names the program by argv[0] in its messages, and takes
    // an array it may reorder (it never writes into the strings): a copy,
    // named as the messages name the program.
    const std::string name(program.Name);
    std::vector<char*> arguments{const_cast<char*>(name.c_str())};
    for (int i = 1; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
    arguments.push_back(nullptr);
    std::vector<std::string> operands;
    bool help = false;
    bool version = false;
    bool wrong = false;
    optind = 0;  // a fresh scan, on glibc and on mingw-w64 alike
    opterr = 1;
    for (int option; (option = getopt_long(argc, arguments.data(), ShortOptions, LongOptions, nullptr)) != -1;) {
        switch (option) {
        case 1: operands.emplace_back(optarg); break;
        case 'h': help = true; break;
        case 'V': version = true; break;
        case 'r': request.Replace = true; break;
        case LineFeedOption: request.LineFeedEnds = true; break;
        default: wrong = true; break;
        }
    }
    for (int i = optind; i < argc; ++i) operands.emplace_back(arguments[i]);
    if (wrong) return RefuseAfterGetopt(program);
    if (help) return AnswerOnOutput(program, Help(program));
    if (version) return AnswerOnOutput(program, Version::Text(program.Name));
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
