// quorview: an ANSI screen shown exactly as the console's ANSI writer
// draws it, on the terminal or as text.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/console.h"
#include "quorview/options.h"
#include "quorview/picture.h"
#include "quorview/png_picture.h"
#include "quorview/source_file.h"

namespace {

constexpr int Shown = 0;
constexpr int Refused = 2;
// A picture's console, whatever the terminal's size: the PC's.
constexpr Display::Size PictureSize{80, 25};

int Complain(const std::string& problem) {
    std::fprintf(stderr, "quorview: %s\n", problem.c_str());
    return Refused;
}

std::string SizeText(Display::Size size) { return std::to_string(size.Columns) + "x" + std::to_string(size.Rows); }

// The console's size, or an empty one with the complaint in `problem`.
Display::Size ConsoleSize(const ViewOptions::Options& options, std::string& problem) {
    const Display::Size host = Display::StandardOutputSize();
    if (!options.Size) return host;
    const Display::Size wanted = *options.Size;
    if (Display::StandardOutputIsTerminal() && (wanted.Columns > host.Columns || wanted.Rows > host.Rows)) {
        problem = "--size " + SizeText(wanted) + " does not fit the terminal, which is " + SizeText(host);
        return Display::Size{0, 0};
    }
    return wanted;
}

}  // namespace

int main(int argc, char** argv) {
    const ViewOptions::Parsed parsed = ViewOptions::Parse(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) return Complain(parsed.Error);
    const ViewOptions::Options& options = parsed.Given;
    if (options.Help) {
        std::fwrite(ViewOptions::Usage().data(), 1, ViewOptions::Usage().size(), stdout);
        return Shown;
    }
    if (const std::string problem = SourceFile::Open(options.File); !problem.empty()) {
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
    if (options.Baud != 0) Console::WatchKeys();
    Console::ClearWindow();
    Picture::Show(options.Baud);
    Picture::PlaceCursorBelowPicture();
    Console::Finish();

    const std::string failure = SourceFile::Failure();
    SourceFile::Close();
    if (!failure.empty()) return Complain(options.File + ": " + failure);
    return Shown;
}
