// quorview: an ANSI screen shown exactly as the console's ANSI writer
// draws it, on the terminal or as text.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/console.h"
#include "converter/texts.h"
#include "platform/standard_streams.h"
#include "quorview/include_file.h"
#include "quorview/options.h"
#include "quorview/picture.h"
#include "quorview/sauce.h"
#include "quorview/png_picture.h"
#include "quorview/source_file.h"

namespace {

constexpr int Shown = 0;
constexpr int Refused = 2;
// A picture's console, whatever the terminal's size: the PC's.
constexpr Display::Size PictureSize{80, 25};

// Complaints go to standard error, so they do not mix with a picture or text on standard output.
// Returning the status lets a caller end with one return statement.
int Complain(const std::string& problem) {
    std::fprintf(stderr, "quorview: %s\n", problem.c_str());
    return Refused;
}

int OutputFailed(int error) { return Complain(std::string("standard output: write failed: ") + std::strerror(error)); }

// Text for standard output, every byte of it or the complaint.
int WriteOut(std::string_view text) {
    const int error = StandardStreams::ToOutputChecked(text);
    return error == 0 ? Shown : OutputFailed(error);
}

int ShowInfo(const std::string& path) {
    std::string problem;
    // ReadTail fills problem while this line runs, so problem can be tested only afterwards, and
    // the description counts only if it is still empty.
    const std::string description = Sauce::Describe(Sauce::ReadTail(path, problem));
    if (!problem.empty()) return Complain(path + ": " + problem);
    // A file without a record is no error: the status is 0 as long as the text could be written.
    return WriteOut(description.empty() ? "no SAUCE record\n" : description);
}

std::string SizeText(Display::Size size) { return std::to_string(size.Columns) + "x" + std::to_string(size.Rows); }

// The console's size, or an empty one with the complaint in `problem`.
Display::Size ConsoleSize(const ViewOptions::Options& options, std::string& problem) {
    const Display::Size host = Display::StandardOutputSize();
    if (!options.Size) return host;
    const Display::Size wanted = *options.Size;
    // Only a terminal sets a limit. On one of 80x24 a wanted 80x25 is refused for its rows alone,
    // while in a pipe the same size is taken as given.
    if (Display::StandardOutputIsTerminal() && (wanted.Columns > host.Columns || wanted.Rows > host.Rows)) {
        problem = "--size " + SizeText(wanted) + " does not fit the terminal, which is " + SizeText(host);
        return Display::Size{0, 0};
    }
    return wanted;
}

std::string Thousands(size_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 32767 has three
        // left at i = 2 and becomes 32,767. The test for i > 0 keeps 123456 from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// The include file's variables that are to be shown, or an empty list with
// the complaint in `problem`.
std::vector<IncludeFile::Variable> Chosen(std::vector<IncludeFile::Variable> variables,
                                          const std::optional<std::string>& name, std::string& problem) {
    // Without a name the whole list goes back, even an empty one, and that is no complaint.
    if (!name) return variables;
    std::vector<IncludeFile::Variable> chosen;
    std::string held;
    for (IncludeFile::Variable& variable : variables) {
        // The name is noted before the variable may be moved away below. The list reads like "a$,
        // b$()", the brackets marking an array.
        held += (held.empty() ? "" : ", ") + variable.Name + (variable.Array ? "()" : "");
        // No stop at the first match, because a string and an array may share the name; both are
        // then shown.
        if (IncludeFile::SameName(*name, variable.Name)) chosen.push_back(std::move(variable));
    }
    if (chosen.empty()) problem = "no variable " + *name + " in it; it holds " + (held.empty() ? "none" : held);
    return chosen;
}

// When the file is an include file of the converters, what it rebuilds is
// shown instead of its bytes. The complaint, or an empty text.
std::string TakeIncludeFile(const ViewOptions::Options& options) {
    if (!IncludeFile::LooksLikeInclude(SourceFile::Beginning())) {
        // Refused and not ignored, since the name could pick nothing in a file that holds no
        // variables.
        if (options.Name) return "--name is for include files, and this is none";
        return {};
    }
    std::string bytes;
    for (std::string_view block = SourceFile::NextBlock(); !block.empty(); block = SourceFile::NextBlock()) {
        bytes.append(block);
    }
    // The loop stops at the first empty block, so a failed read has to be told from the end of the
    // file here. Otherwise part of a file could be evaluated and blamed for being cut short.
    if (const std::string failure = SourceFile::Failure(); !failure.empty()) return failure;
    IncludeFile::Evaluation evaluation = IncludeFile::Evaluate(bytes);
    if (!evaluation.Error.empty()) return evaluation.Error;
    std::string problem;
    const std::vector<IncludeFile::Variable> shown = Chosen(std::move(evaluation.Variables), options.Name, problem);
    if (!problem.empty()) return problem;
    std::string text;
    for (const IncludeFile::Variable& variable : shown) {
        // Only a warning, and the text is still shown whole. A string of exactly MaxStringLength
        // bytes passes without one.
        if (variable.LongestString > MaxStringLength) {
            std::fprintf(stderr, "quorview: %s: warning: %s%s holds %s bytes, more than the %s a door's string can hold\n",
                         options.File.c_str(), variable.Array ? "an element of " : "", variable.Name.c_str(),
                         Thousands(variable.LongestString).c_str(), Thousands(MaxStringLength).c_str());
        }
        text += variable.Text;
    }
    SourceFile::ShowInstead(std::move(text));
    return {};
}

}  // namespace

// Arguments, file and size are all checked before the console is started, so their complaints
// reach a terminal that is still as it was. --info is settled before the include file is
// evaluated, so a wrong line does not keep the record from being shown. --png is settled after it,
// so there a wrong line ends the run before an image is made.
int main(int argc, char** argv) {
    const ViewOptions::Parsed parsed = ViewOptions::Parse(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) return Complain(parsed.Error);
    const ViewOptions::Options& options = parsed.Given;
    if (options.Help) return WriteOut(ViewOptions::Usage());
    if (const std::string problem = SourceFile::Open(options.File); !problem.empty()) {
        return Complain(options.File + ": " + problem);
    }
    if (options.Info) {
        SourceFile::Close();
        return ShowInfo(options.File);
    }
    if (const std::string problem = TakeIncludeFile(options); !problem.empty()) {
        SourceFile::Close();
        return Complain(options.File + ": " + problem);
    }
    if (options.Png) {
        const std::string failure = PngPicture::Make(options.File, options.Size.value_or(PictureSize), *options.Png);
        SourceFile::Close();
        if (!failure.empty()) return Complain(failure);
        return Shown;
    }
    std::string problem;
    const Display::Size size = ConsoleSize(options, problem);
    if (!problem.empty()) return Complain(problem);

    Console::StartForShowing(size, !options.Plain);
    // Only a timed show can be ended by a key, so at full speed, where Baud is 0, the keys are not
    // watched.
    if (options.Baud != 0) Console::WatchKeys();
    Console::ClearWindow();
    Picture::Show(options.Baud);
    // Has to stand between the show and Finish: the picture decides where the cursor goes, and the
    // shell's prompt follows from there.
    Picture::PlaceCursorBelowPicture();
    Console::Finish();

    // Failures met during the show are told only after Finish, so the complaint does not land in
    // the picture. The source's failure comes before that of the output, and either one gives
    // status 2 although part of the picture may have been shown.
    const std::string failure = SourceFile::Failure();
    SourceFile::Close();
    if (!failure.empty()) return Complain(options.File + ": " + failure);
    if (const int error = Display::OutputFailure(); error != 0) return OutputFailed(error);
    return Shown;
}
