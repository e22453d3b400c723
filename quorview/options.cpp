/*
 * Turns the command line into an Options value or a single error. Parse walks the arguments once
 * from left to right; for an option with a value it splits off or fetches the value, and TakeValue
 * checks and stores it. The first error, or --help, ends the walk, and nothing after it is looked
 * at. A caller therefore has to test Error first and Help next, before it relies on the file or
 * the other options.
 */
#include "quorview/options.h"

#include <charconv>

namespace ViewOptions {
namespace {

constexpr std::string_view Hint = " (try quorview --help)";
constexpr int LargestSide = 255;  // the console's rows and columns are bytes

// Only plain decimal digits: no sign, no blanks, nothing after them.
std::optional<uint64_t> WholeNumber(std::string_view text) {
    uint64_t number = 0;
    // Overflow is reported through error, and a stray byte through end, which then stops short of
    // the text's end: "80x" stops at the x. A minus sign fails as well, because the number is
    // unsigned.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The test for an empty text stands first, since text[0] needs a byte to look at. Zero passes
    // here, so callers that cannot use it refuse it themselves.
    if (text.empty() || text[0] == '+' || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<Display::Size> SizeOf(std::string_view text) {
    // Splits at the first small x. "80x25x3" leaves "25x3" for the rows, which is no number, and
    // "80X25" has no cross at all; both are refused.
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto columns = WholeNumber(text.substr(0, cross));
    const auto rows = WholeNumber(text.substr(cross + 1));
    // Checks that there is a number before reading it, and its range before the narrowing to int
    // below, so a huge value cannot wrap into a small one. 0 and 256 are both refused.
    const auto fits = [](std::optional<uint64_t> side) { return side && *side >= 1 && *side <= LargestSide; };
    if (!fits(columns) || !fits(rows)) return std::nullopt;
    return Display::Size{static_cast<int>(*columns), static_cast<int>(*rows)};
}

// The text goes in unchanged, so an empty argument shows up in a message as ''.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// Has to agree with TakeValue, whose last branch treats every name it does not test for as --size.
// A new option with a value needs a line in both.
bool TakesValue(std::string_view name) {
    return name == "--baud" || name == "--size" || name == "--name" || name == "--png";
}

// Reads the value of --baud, --size, --name or --png into the options; the
// error, or an empty text.
std::string TakeValue(std::string_view option, std::string_view value, Options& options) {
    // A value given later replaces the earlier one: --baud 300 --baud 1200 leaves 1200.
    if (option == "--name") {
        // An empty value can come from "--name=" as well as from an empty argument of its own.
        if (value.empty()) return "--name wants the name of a variable, not ''";
        options.Name = std::string(value);
    } else if (option == "--png") {
        if (value.empty()) return "--png wants a file name, or - for standard output";
        options.Png = std::string(value);
    } else if (option == "--baud") {
        const auto rate = WholeNumber(value);
        // A rate of 0 is refused because a Baud of 0 is what main takes as full speed.
        if (!rate || *rate == 0) return "--baud wants a rate in bits per second, a whole number above 0, not " + Quoted(value);
        options.Baud = *rate;
    } else {
        const auto size = SizeOf(value);
        if (!size) return "--size wants COLSxROWS, each from 1 to 255, not " + Quoted(value);
        options.Size = size;
    }
    return {};
}

}  // namespace

Parsed Parse(const std::vector<std::string_view>& arguments) {
    Parsed parsed;
    Options& options = parsed.Given;
    bool filesOnly = false;
    // Kept apart from options.File, because an empty argument is taken as a file name too and
    // would look as if none had been given.
    bool haveFile = false;
    // Every error gets the hint added here, so the messages themselves leave it out. The options
    // read so far are returned along with it.
    const auto fail = [&parsed](std::string error) {
        parsed.Error = std::move(error) + std::string(Hint);
        return parsed;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is taken as a file name, and so is an empty argument; the size test also
        // keeps argument[0] from being read when there is no byte. After "--" everything is a file
        // name.
        const bool option = !filesOnly && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            if (haveFile) return fail("one file at a time: " + Quoted(options.File) + " and " + Quoted(argument));
            options.File = std::string(argument);
            haveFile = true;
        } else if (argument == "--") {
            // Only the first "--" comes here; a second one is already a file name.
            filesOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            options.Help = true;
            // Returning at once means that --help needs no file and that mistakes after it do not
            // count. A mistake before it has already ended the walk with an error.
            return parsed;
        } else if (argument == "--plain") {
            options.Plain = true;
        } else if (argument == "--info") {
            options.Info = true;
        } else {
            const size_t equals = argument.find('=');
            // Without "=" the position is npos, and the name is the whole argument. Only the first
            // "=" splits, so --png=a=b has the value a=b.
            const std::string_view name = argument.substr(0, equals);
            // An option without a value that is given one, such as --plain=1, ends here too,
            // because its name is not among those that take one.
            if (!TakesValue(name)) return fail("unknown option " + Quoted(argument));
            if (equals == std::string_view::npos && i + 1 == arguments.size()) return fail(std::string(name) + " needs a value");
            // The check above makes sure that a next argument exists before i steps onto it. It is
            // taken whatever it looks like: "--png -" gives "-", and "--name --plain" asks for a
            // variable called --plain.
            const std::string_view value = equals == std::string_view::npos ? arguments[++i] : argument.substr(equals + 1);
            std::string error = TakeValue(name, value, options);
            if (!error.empty()) return fail(std::move(error));
        }
    }
    // Holds for --info as well, which needs a file like the picture does; only --help gets by
    // without one.
    if (!haveFile) return fail("no file given");
    return parsed;
}

// The view is of a string literal, so it stays valid for the whole run. The limits in the text are
// typed out and not taken from LargestSide or from main's PictureSize, so a change to either has
// to be made here too, and for the sides also in the --size message.
std::string_view Usage() {
    return R"(Usage: quorview [--baud RATE] [--size COLSxROWS] [--plain] [--name NAME] [--png OUT] FILE
       quorview --info FILE

Shows an ANSI screen exactly as the console's ANSI writer draws it. The
console is cleared and the file's bytes go through the writer up to the
first end-of-file mark (byte 26), so a SAUCE record or anything else after
the mark is never shown. The picture stays on the screen and the shell's
prompt comes back below it; rows that scrolled off the top are in the
terminal's scrollback.

When standard output is not a terminal, the whole picture is written as
UTF-8 text instead: every row that scrolled off the top, then the screen,
each row with its colours as SGR sequences and a reset at its end, so that
    quorview menu.ans | less -R
shows a CP437 ANSI file right in any modern terminal or pager.

An include file written by quorvel or quorvel2, whatever its name, is
shown as the text its statements rebuild, as the door gets it: every
variable in the order written, or the one --name picks. A line that is
not a statement the converters write is an error that names the line.

Options:
  --baud RATE       show the file at the speed of a modem of RATE bits per
                    second, ten bits a byte, for screens that are animated;
                    a key (when standard input is a terminal), SIGINT or
                    SIGTERM ends the show at once. Without it: full speed.
  --size COLSxROWS  the console's size, each side from 1 to 255; on a
                    terminal it must fit inside the terminal. Default: the
                    terminal's size, or 80x25 when standard output is not
                    a terminal.
  --plain           text output without colours
  --png OUT         the picture as a PNG image in OUT (- for standard
                    output), as a PC's colour text screen shows it: 8x16
                    cells in the VGA font, the 16 VGA colours, and every
                    row that scrolled off the top above the screen's rows.
                    The console is 80x25 unless --size is given. Needs the
                    font of the console-data package (or $QUORVIEW_FONT,
                    a PSF font of 8x16 glyphs). The file is read twice,
                    so it cannot be a pipe.
  --help            this text
  --name NAME       of an include file, show only the variable NAME (the
                    "$" may be left out; letter case does not matter)
  --info            show the file's SAUCE record (title, author, group,
                    date, type, width, flags), one field a line, or "no
                    SAUCE record", instead of the picture

Exit status: 0 when the file was shown, also when a key ended the show;
2 for a wrong command line, a missing file, a directory, a file that
cannot be read, an include file with a wrong line, a missing font, or
output that could not be written whole (a full disk, a size limit, a
closed pipe while SIGPIPE is ignored; a PNG image cut short is removed).
Nothing on disk is ever changed but the PNG image.
)";
}

}  // namespace ViewOptions
