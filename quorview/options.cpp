/*
 * Turns the program's arguments into a Parsed value, or into one line saying what is wrong with
 * them. Parse runs getopt_long over copies of the arguments; flags are set on the spot, file names
 * are gathered in a list, and an option with a value goes through TakeValue, which checks the
 * value before storing it. Refusal and LongName word the errors that getopt_long reports only as a
 * code. The scan uses getopt's global variables, so two calls of Parse must not overlap. Usage and
 * Version supply the texts for --help and --version.
 */
#include "quorview/options.h"

#include <getopt.h>

#include <charconv>

#include "core/version.h"

namespace ViewOptions {
namespace {

// Parse's fail lambda puts this at the end of each error, so the helpers below return their
// messages without it.
constexpr std::string_view Hint = " (try quorview --help)";
// SizeOf checks against this constant, but the --size error in TakeValue and the help text spell
// out 255 themselves and have to change along with it.
constexpr int LargestSide = 255;  // the console's rows and columns are bytes

// Only plain decimal digits: no sign, no blanks, nothing after them.
std::optional<uint64_t> WholeNumber(std::string_view text) {
    uint64_t number = 0;
    // from_chars stops at the first character that is not a digit: for "12k" it succeeds with 12
    // and leaves end at the "k", so only the comparison of end refuses the text. A number too
    // large for 64 bits, such as 18446744073709551616, is caught by error instead.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The test for empty text must come first, because text[0] may not be read when there is no
    // character.
    if (text.empty() || text[0] == '+' || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// Splits at the first lower-case "x": "80x25" gives 80 columns and 25 rows. "80x25x3" leaves
// "25x3" for the rows, which WholeNumber refuses, and "80x" leaves an empty text, refused as well.
std::optional<Display::Size> SizeOf(std::string_view text) {
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto columns = WholeNumber(text.substr(0, cross));
    const auto rows = WholeNumber(text.substr(cross + 1));
    // The range is checked on the 64-bit values, before the casts to int below, so a huge number
    // cannot be cut down to one that seems to fit.
    const auto fits = [](std::optional<uint64_t> side) { return side && *side >= 1 && *side <= LargestSide; };
    if (!fits(columns) || !fits(rows)) return std::nullopt;
    return Display::Size{static_cast<int>(*columns), static_cast<int>(*rows)};
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// The long options, each with the letter getopt_long gives for it.
constexpr option LongOptions[] = {
    {"baud", required_argument, nullptr, 'b'},  {"size", required_argument, nullptr, 's'},
    {"plain", no_argument, nullptr, 'p'},       {"png", required_argument, nullptr, 'P'},
    {"help", no_argument, nullptr, 'h'},        {"name", required_argument, nullptr, 'n'},
    {"info", no_argument, nullptr, 'i'},        {"version", no_argument, nullptr, 'V'},
    {"no-sauce", no_argument, nullptr, 'S'},    {"lf", no_argument, nullptr, 'l'},
    {"font", required_argument, nullptr, 'f'},  {nullptr, 0, nullptr, 0},
};
// The leading '-' has each file returned in its place (as option 1), so
// that options and files mix whatever POSIXLY_CORRECT says; ':' tells a
// missing value from an unknown option.
constexpr const char* ShortOptions = "-:hV";

// Finds the name to show for a code of getopt_long, so that a missing value after --png, known
// only as 'P', is reported as "--png". A letter with no row in the table comes back as a short
// option.
std::string LongName(int letter) {
    // The table's last row has a null name, which must be skipped before a string is made from it.
    for (const option& o : LongOptions) {
        if (o.name != nullptr && o.val == letter) return std::string("--") + o.name;
    }
    return std::string("-") + static_cast<char>(letter);
}

// What getopt_long refused in `argument`: an abbreviation of more than one
// option, a value given to an option that takes none, or no option at all.
std::string Refusal(std::string_view argument) {
    if (!argument.starts_with("--")) return "unknown option " + Quoted(argument);
    // For "--baud=5" the "=" is at 6, so 4 characters are taken: "baud". Without "=", find gives
    // npos, and npos - 2 is still so large that substr takes everything up to the end.
    const std::string_view name = argument.substr(2, argument.find('=') - 2);
    std::string matches;
    // Counts the options that begin with the given name: "--p" fits plain and png, so the count is
    // 2 and both are listed. "--pl=1" fits plain alone, and the "=" then shows that the fault is
    // the value.
    int count = 0;
    for (const option& o : LongOptions) {
        if (o.name == nullptr || !std::string_view(o.name).starts_with(name)) continue;
        // A name given in full outweighs whatever was gathered before it, so it is never reported
        // as ambiguous.
        if (std::string_view(o.name) == name) {
            count = 1;
            matches = Quoted(std::string("--") + o.name);
            break;
        }
        if (count++ > 0) matches += ' ';
        matches += Quoted(std::string("--") + o.name);
    }
    if (count > 1) return "option " + Quoted(argument) + " is ambiguous; possibilities: " + matches;
    if (count == 1 && argument.find('=') != std::string_view::npos) return "option " + matches + " takes no value";
    return "unknown option " + Quoted(argument);
}

// Reads the value of --baud, --size, --name, --png or --font into the
// options; the error, or an empty text.
std::string TakeValue(int letter, std::string_view value, Options& options) {
    switch (letter) {
    case 'n':
        if (value.empty()) return "--name wants the name of a variable, not ''";
        options.Name = std::string(value);
        return {};
    case 'P':
        if (value.empty()) return "--png wants a file name, or - for standard output";
        options.Png = std::string(value);
        return {};
    case 'f':
        if (value.empty()) return "--font wants the file of a PSF font";
        options.Font = std::string(value);
        return {};
    case 'b': {
        const auto rate = WholeNumber(value);
        // Zero is refused because Baud uses 0 to mean full speed.
        if (!rate || *rate == 0) return "--baud wants a rate in bits per second, a whole number above 0, not " + Quoted(value);
        options.Baud = *rate;
        return {};
    }
    // This branch serves --size, but any letter without a case of its own lands here too, so a new
    // option with a value needs its own case above.
    default: {
        const auto size = SizeOf(value);
        if (!size) return "--size wants COLSxROWS, each from 1 to 255, not " + Quoted(value);
        options.Size = size;
        return {};
    }
    }
}

}  // namespace

Parsed Parse(const std::vector<std::string_view>& arguments) {
    Parsed parsed;
    Options& options = parsed.Given;
    // Returns a copy of parsed with Error set. Given then still holds whatever was read before the
    // error, so a caller has to look at Error first.
    const auto fail = [&parsed](std::string error) {
        parsed.Error = std::move(error) + std::string(Hint);
        return parsed;
    };
    // getopt_long may reorder its argv: copies of the arguments, the
    // program's name first.
    std::vector<std::string> copies{"quorview"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    // The pointers are taken only once copies is complete: adding a string later could move the
    // others and leave these dangling. getopt_long also needs writable, null-terminated text,
    // which a string_view does not promise.
    std::vector<char*> argv;
    for (std::string& copy : copies) argv.push_back(copy.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());
    optind = 0;  // a fresh scan, as glibc and mingw-w64 take it
    // Keeps getopt_long from printing messages of its own; the errors are worded here and handed
    // back to the caller.
    opterr = 0;
    std::vector<std::string> files;
    for (;;) {
        const int letter = getopt_long(argc, argv.data(), ShortOptions, LongOptions, nullptr);
        if (letter == -1) break;
        switch (letter) {
        case 1: files.emplace_back(optarg); break;
        // Leaving at once means that nothing after --help is looked at and no file is required,
        // while an error before it still counts: "--baud 0 --help" fails, "--help --baud 0" gives
        // the help.
        case 'h': options.Help = true; return parsed;
        case 'V': options.Version = true; return parsed;
        case 'p': options.Plain = true; break;
        case 'i': options.Info = true; break;
        case 'S': options.NoSauce = true; break;
        case 'l': options.LineFeedEnds = true; break;
        case ':': return fail(LongName(optopt) + " needs a value");
        case '?': {
            const std::string_view offending = argv[static_cast<size_t>(optind - 1)];
            if (offending.starts_with("--")) return fail(Refusal(offending));
            return fail("unknown option " + Quoted(std::string("-") + static_cast<char>(optopt)));
        }
        default:
            // optarg points into copies, which end with this call, so TakeValue stores strings of
            // its own rather than views.
            if (std::string error = TakeValue(letter, optarg, options); !error.empty()) return fail(std::move(error));
        }
    }
    // The files after "--".
    for (int i = optind; i < argc; ++i) files.emplace_back(argv[static_cast<size_t>(i)]);
    // Checked after the whole scan, so a wrong option is reported ahead of a missing or surplus
    // file.
    if (files.empty()) return fail("no file given");
    if (files.size() > 1) return fail("one file at a time: " + Quoted(files[0]) + " and " + Quoted(files[1]));
    options.File = files[0];
    return parsed;
}

// The view refers to a string literal, so it stays valid for the whole run. The text begins right
// after the opening parenthesis, without an empty first line, and its line breaks are printed as
// they stand.
std::string_view Usage() {
    return R"(Usage: quorview [OPTION]... FILE
       quorview --info [--size COLSxROWS] [--no-sauce] FILE

Shows an ANSI screen exactly as the console's ANSI writer draws it, on the
door's console of 80 columns by 25 rows. The console is cleared and the
file's bytes go through the writer up to the first end-of-file mark (byte
26), so a SAUCE record or anything else after the mark is never shown. The
picture stays on the screen and the shell's prompt comes back below it;
rows that scrolled off the top are in the terminal's scrollback. A
terminal smaller than the console shows its top-left corner.

When standard output is not a terminal, the whole picture is written as
UTF-8 text instead: every row that scrolled off the top, then the screen,
each row with its colours as SGR sequences and a reset at its end, so that
    quorview menu.ans | less -R
shows a CP437 ANSI file right in any modern terminal or pager.

A SAUCE record after the mark sets how the file is shown: its width in
columns (and its lines, when fewer than 25), iCE colours (the blink bit as
a bright background), the 9-pixel letter spacing of --png and its font.

An include file written by quorvel or quorvel2, whatever its name, is
shown as the text its statements rebuild, as the door gets it: every
variable in the order written, or the one --name picks. A line that is
not a statement the converters write is an error that names the line.

Options (long ones may be shortened while they stay unambiguous):
  --baud RATE       show the file at the speed of a modem of RATE bits per
                    second, ten bits a byte, for screens that are animated;
                    a key (when standard input is a terminal), SIGINT or
                    SIGTERM ends the show at once. Without it: full speed.
  --size COLSxROWS  the console's size, each side from 1 to 255, over the
                    SAUCE record's. Default: 80x25, or the record's width.
  --no-sauce        the SAUCE record sets nothing
  --lf              a lone LF ends a line too, as CR LF does (files with
                    Unix line ends)
  --plain           text output without colours
  --png OUT         the picture as a PNG image in OUT (- for standard
                    output), as a PC's colour text screen shows it: cells
                    of 8 (or, as the SAUCE record asks, 9) pixels by the
                    font's height, the 16 VGA colours, and every row that
                    scrolled off the top above the screen's rows. The font
                    is IBM's VGA font from the console-data package, the
                    one the SAUCE record names, or --font's. The file is
                    read twice, so it cannot be a pipe.
  --font FILE       for --png, a PSF font (version 1 or 2, gzip or not) of
                    glyphs 8 pixels wide and 8 to 32 high, in code page 437
                    order or with a Unicode table; $QUORVIEW_FONT names one
                    too, below the SAUCE record's font and --font
  --name NAME       of an include file, show only the variable NAME (the
                    "$" may be left out; letter case does not matter)
  --info            show the file's SAUCE record (title, author, group,
                    date, type, width, flags, font) one field a line, and
                    what of it is applied, or "no SAUCE record"
  --help            this text
  --version         the version and the licence

Exit status: 0 when the file was shown, also when a key ended the show;
2 for a wrong command line, a missing file, a directory, a file that
cannot be read, an include file with a wrong line, a missing font, memory
that ran out, or output that could not be written whole (a full disk, a
size limit, a closed pipe while SIGPIPE is ignored; a PNG image cut short
is removed). Nothing on disk is ever changed but the PNG image.
)";
}

std::string_view Version() {
    // Static because a view is returned: the string must outlive the call. It is built on the
    // first call and reused afterwards.
    static const std::string text = ::Version::Text("quorview");
    return text;
}

}  // namespace ViewOptions
