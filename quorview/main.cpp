// quorview: an ANSI screen shown exactly as the console's ANSI writer
// draws it, on the terminal or as text, or as a PNG picture.
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/console.h"
#include "core/text_rows.h"
#include "converter/include_grammar.h"
#include "platform/standard_streams.h"
#include "platform/viewer_files.h"
#include "quorview/fonts.h"
#include "quorview/include_file.h"
#include "quorview/options.h"
#include "quorview/picture.h"
#include "quorview/png_picture.h"
#include "quorview/sauce.h"
#include "quorview/source_file.h"

namespace {

constexpr int Shown = 0;
constexpr int Refused = 2;
// The door's console, wherever the output goes, unless --size or the
// file's SAUCE record says otherwise.
constexpr Display::Size DoorSize{80, 25};
constexpr int LargestSide = 255;  // the console's rows and columns are bytes

void Say(const std::string& line) { StandardStreams::ToError("quorview: " + line + "\n"); }

int Complain(const std::string& problem) {
    Say(problem);
    return Refused;
}

// The words the converters use for a write to standard output that failed.
std::string WriteFailure(int error) {
    if (error == ENOSPC) return "standard output: write error: disk full";
    std::string words = ViewerFiles::Words(error);
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
    return "standard output: write error: " + words;
}

// Text for standard output, every byte of it or the complaint.
int WriteOut(std::string_view text) {
    const int error = StandardStreams::ToOutputChecked(text);
    return error == 0 ? Shown : Complain(WriteFailure(error));
}

std::string SizeText(Display::Size size) { return std::to_string(size.Columns) + "x" + std::to_string(size.Rows); }

// How the file is shown, from the options and the SAUCE record.
struct Presentation {
    PngPicture::Style Style{};
    std::string FontName{};  // the record's, empty for the default font
    std::string Told{};      // for --info: what of the record was applied
};

Presentation Present(const ViewOptions::Options& options, const Sauce::Layout& layout) {
    Presentation shown;
    shown.Style.Size = DoorSize;
    std::string& told = shown.Told;
    if (layout.Present && options.NoSauce) told += "Applied: nothing (--no-sauce)\n";
    const bool taken = layout.Present && !options.NoSauce;
    if (taken && layout.Width >= 1 && layout.Width <= LargestSide) shown.Style.Size.Columns = layout.Width;
    // A picture taller than the door's screen scrolls through its 25
    // rows, as it would in the door; a shorter one gets its own height.
    if (taken && layout.Lines >= 1 && layout.Lines < DoorSize.Rows) shown.Style.Size.Rows = layout.Lines;
    if (options.Size) {
        shown.Style.Size = *options.Size;
        if (taken) told += "Console: " + SizeText(*options.Size) + " (--size)\n";
    } else if (taken) {
        told += "Console: " + SizeText(shown.Style.Size) + "\n";
    }
    if (!taken) return shown;
    shown.Style.Ice = layout.Ice;
    shown.Style.CellWidth = layout.LetterSpacing == 9 ? 9 : 8;
    shown.FontName = layout.FontName;
    told += std::string("Blink bit: ") + (layout.Ice ? "bright background (iCE colours)" : "blinking") + "\n";
    told += "Cell width: " + std::to_string(shown.Style.CellWidth) + " pixels\n";
    if (options.Font) {
        told += "Font drawn: " + *options.Font + " (--font)\n";
    } else if (!layout.FontName.empty()) {
        const std::string served = Fonts::ServedBy(layout.FontName);
        told += "Font drawn: " + (served.empty() ? "the default (" + layout.FontName + " is not served)" : served) + "\n";
    }
    return shown;
}

int ShowInfo(const ViewOptions::Options& options) {
    const ViewerFiles::Opened opened = ViewerFiles::Open(options.File, true);
    if (const std::string problem = SourceFile::Refused(opened); !problem.empty()) {
        return Complain(options.File + ": " + problem);
    }
    const std::string tail = Sauce::ReadTail(opened.Handle);
    ViewerFiles::Close(opened.Handle);
    const std::string description = Sauce::Describe(tail);
    if (description.empty()) return WriteOut("no SAUCE record\n");
    return WriteOut(description + Present(options, Sauce::LayoutOf(tail)).Told);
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
std::vector<IncludeFile::Variable> Chosen(const std::vector<IncludeFile::Variable>& variables,
                                          const std::optional<std::string>& name, std::string& problem) {
    if (!name) return variables;
    std::vector<IncludeFile::Variable> chosen;
    std::string held;
    for (const IncludeFile::Variable& variable : variables) {
        held += (held.empty() ? "" : ", ") + variable.Name + (variable.Array ? "()" : "");
        if (IncludeFile::SameName(*name, variable.Name)) chosen.push_back(variable);
    }
    if (chosen.empty()) problem = "no variable " + *name + " in it; it holds " + (held.empty() ? "none" : held);
    return chosen;
}

// When the file is an include file of the converters, what it rebuilds is
// shown instead of its bytes: its statements are evaluated as they are
// read, then the chosen variables' lines are read again for their texts.
// The complaint, or an empty text.
std::string TakeIncludeFile(const ViewOptions::Options& options, bool& isInclude) {
    isInclude = IncludeFile::LooksLikeInclude(SourceFile::Beginning());
    if (!isInclude) {
        if (options.Name) return "--name is for include files, and this is none";
        return {};
    }
    IncludeFile::Start();
    for (std::string_view block = SourceFile::NextRawBlock(); !block.empty(); block = SourceFile::NextRawBlock()) {
        if (!IncludeFile::Take(block)) break;
    }
    if (const std::string failure = SourceFile::Failure(); !failure.empty()) return failure;
    if (!IncludeFile::Finish()) return IncludeFile::Error();
    std::string problem;
    const std::vector<IncludeFile::Variable> shown = Chosen(IncludeFile::Variables(), options.Name, problem);
    if (!problem.empty()) return problem;
    std::vector<SourceFile::Run> runs;
    for (const IncludeFile::Variable& variable : shown) {
        if (variable.LongestString > IncludeGrammar::MaxStringLength) {
            Say(options.File + ": warning: " + (variable.Array ? "an element of " : "") + variable.Name + " holds " +
                Thousands(variable.LongestString) + " bytes, more than the " +
                Thousands(IncludeGrammar::MaxStringLength) + " a door's string can hold");
        }
        runs.push_back(SourceFile::Run{variable.RunStart, variable.RunEnd});
    }
    if (!SourceFile::ShowInclude(std::move(runs))) {
        return "cannot be read twice, as an include file is shown: save it to a file first";
    }
    return {};
}

int MakePng(const ViewOptions::Options& options, const Presentation& shown) {
    PsfFont::Font font;
    std::string notServed;
    const std::string problem = Fonts::Load(options.Font, shown.FontName, font, notServed);
    if (!notServed.empty()) Say(options.File + ": " + notServed);
    if (!problem.empty()) return Complain(problem);
    const std::string failure = PngPicture::Make(options.File, shown.Style, font, *options.Png);
    return failure.empty() ? Shown : Complain(failure);
}

int ShowOnConsole(const ViewOptions::Options& options, const Presentation& shown) {
    TextRows::BlinkAsBrightBackground(shown.Style.Ice);
    Console::StartForShowing(shown.Style.Size, !options.Plain);
    if (options.Baud != 0) Console::WatchKeys();
    Console::ClearWindow();
    Picture::Show(options.Baud);
    Picture::PlaceCursorBelowPicture();
    Console::Finish();
    if (const std::string failure = SourceFile::Failure(); !failure.empty()) return Complain(options.File + ": " + failure);
    if (const int error = Display::OutputFailure(); error != 0) return Complain(WriteFailure(error));
    return Shown;
}

int Run(const std::vector<std::string_view>& arguments) {
    const ViewOptions::Parsed parsed = ViewOptions::Parse(arguments);
    if (!parsed.Error.empty()) return Complain(parsed.Error);
    const ViewOptions::Options& options = parsed.Given;
    if (options.Help) return WriteOut(ViewOptions::Usage());
    if (options.Version) return WriteOut(ViewOptions::Version());
    if (options.Info) return ShowInfo(options);
    if (const std::string problem = SourceFile::Open(options.File); !problem.empty()) {
        return Complain(options.File + ": " + problem);
    }
    SourceFile::EndLinesAtLineFeeds(options.LineFeedEnds);
    bool isInclude = false;
    if (const std::string problem = TakeIncludeFile(options, isInclude); !problem.empty()) {
        SourceFile::Close();
        return Complain(options.File + ": " + problem);
    }
    const Sauce::Layout layout = isInclude ? Sauce::Layout{} : Sauce::LayoutOf(SourceFile::SauceTail());
    const Presentation shown = Present(options, layout);
    const int status = options.Png ? MakePng(options, shown) : ShowOnConsole(options, shown);
    SourceFile::Close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Memory that runs out anywhere is one line and the usual refusal,
    // never the C++ runtime's abort; the line is written without taking
    // any more memory.
    try {
        return Run(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    PngPicture::Abandon();
    StandardStreams::ToError("quorview: out of memory\n");
    return Refused;
}
