// The command line of quorview: what each form gives, and every refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorview/options.h"

using ViewOptions::Parse;

namespace {

// The options as one text, or the error.
std::string Outcome(const std::vector<std::string_view>& arguments) {
    // The result is kept in a local because the reference to its options taken below must stay
    // valid until the text is built.
    const ViewOptions::Parsed parsed = Parse(arguments);
    // An empty Error means success. The error is returned alone, so a case that expects one says
    // nothing about what the options hold beside it.
    if (!parsed.Error.empty()) return "error: " + parsed.Error;
    const ViewOptions::Options& o = parsed.Given;
    // File and Baud are written even when not given, so "--help" alone yields "file= baud=0 help".
    // A baud of 0 can only mean that no rate was given, since "--baud 0" is refused.
    std::string text = "file=" + o.File + " baud=" + std::to_string(o.Baud);
    // From here on a part appears only when set, in this fixed order and not in that of the
    // command line: "--pl --si=1x2 --in a" reads "size=1x2 plain info". Expected texts must follow
    // it.
    if (o.Size) text += " size=" + std::to_string(o.Size->Columns) + "x" + std::to_string(o.Size->Rows);
    if (o.Plain) text += " plain";
    // This asks whether a value is present, not whether it has any characters.
    if (o.Png) text += " png=" + *o.Png;
    if (o.Help) text += " help";
    if (o.Name) text += " name=" + *o.Name;
    if (o.Info) text += " info";
    if (o.NoSauce) text += " no-sauce";
    if (o.LineFeedEnds) text += " lf";
    if (o.Font) text += " font=" + *o.Font;
    if (o.Version) text += " version";
    // An option without a line above is invisible to both tests: a case would pass whether or not
    // Parse had set it.
    return text;
}

struct Case {
    // Without the program's name. The views point into string literals, which outlive the tables.
    std::vector<std::string_view> Arguments;
    // The whole of Outcome's text in the first table, but only the part between "error: " and the
    // hint in the second.
    std::string Expected;
};

// The rows fix these rules: a repeated option keeps its last value, so "--baud 1 --baud 9600"
// gives 9600; a unique beginning of a name is enough; an option's value may itself start with
// dashes; after "--" even "--plain" is a file. Help wins over a second file before it and an
// unknown option after it, and leaves File empty.
TEST(Options, TheFormsThatAreTaken) {
    for (const Case& c : std::vector<Case>{
             {{"menu.ans"}, "file=menu.ans baud=0"},
             {{"--baud", "2400", "menu.ans"}, "file=menu.ans baud=2400"},
             {{"menu.ans", "--baud=300"}, "file=menu.ans baud=300"},
             {{"--baud", "1", "--baud", "9600", "a"}, "file=a baud=9600"},
             {{"--baud", "18446744073709551615", "a"}, "file=a baud=18446744073709551615"},
             {{"--size", "40x12", "a"}, "file=a baud=0 size=40x12"},
             {{"--size=1x1", "a"}, "file=a baud=0 size=1x1"},
             {{"--size", "255x255", "a"}, "file=a baud=0 size=255x255"},
             {{"--size", "080x025", "a"}, "file=a baud=0 size=80x25"},
             {{"--plain", "a"}, "file=a baud=0 plain"},
             {{"--", "--plain"}, "file=--plain baud=0"},
             {{"--png", "menu.png", "menu.ans"}, "file=menu.ans baud=0 png=menu.png"},
             {{"--png", "-", "menu.ans"}, "file=menu.ans baud=0 png=-"},
             {{"menu.ans", "--png=--plain"}, "file=menu.ans baud=0 png=--plain"},
             {{"--size", "40x12", "--png", "a.png", "a"}, "file=a baud=0 size=40x12 png=a.png"},
             {{"-"}, "file=- baud=0"},
             {{"--help"}, "file= baud=0 help"},
             {{"-h", "--bogus"}, "file= baud=0 help"},
             {{"--name", "logo", "a.inc"}, "file=a.inc baud=0 name=logo"},
             {{"a.inc", "--name=logo$", "--name", "menu"}, "file=a.inc baud=0 name=menu"},
             {{"--name", "--plain", "a.inc"}, "file=a.inc baud=0 name=--plain"},
             {{"--info", "a"}, "file=a baud=0 info"},
             {{"--size", "40x12", "--info", "a"}, "file=a baud=0 size=40x12 info"},
             {{"a", "b", "--help"}, "file= baud=0 help"},
             {{"a", "b", "--bogus"}, "error: unknown option '--bogus' (try quorview --help)"},
             {{"--pl", "--si=1x2", "--in", "a"}, "file=a baud=0 size=1x2 plain info"},
             {{"--na", "x", "a"}, "file=a baud=0 name=x"},
             {{"--no-s", "--lf", "--font", "f.psf", "a"}, "file=a baud=0 no-sauce lf font=f.psf"},
             {{"--vers", "--bogus"}, "file= baud=0 version"},
         }) {
        EXPECT_EQ(Outcome(c.Arguments), c.Expected) << c.Expected;
    }
}

// Limits are tried from just outside: 18446744073709551616 is one more than 64 bits hold and must
// be refused, not wrapped to 0, as must 256 columns or rows. A shortened name that fits two
// options is refused with both listed, while "--ba" without a value is reported under its full
// name.
TEST(Options, RefusalsNameTheProblemOnOneLine) {
    const std::string hint = " (try quorview --help)";
    // Each row adds the refused value in quotes, so "--baud=" ends in ''.
    const std::string baud = "--baud wants a rate in bits per second, a whole number above 0, not ";
    const std::string size = "--size wants COLSxROWS, each from 1 to 255, not ";
    for (const Case& c : std::vector<Case>{
             {{}, "no file given"},
             {{"--plain"}, "no file given"},
             {{"a", "b"}, "one file at a time: 'a' and 'b'"},
             {{"--bogus", "a"}, "unknown option '--bogus'"},
             {{"-x", "a"}, "unknown option '-x'"},
             {{"--plain=yes", "a"}, "option '--plain' takes no value"},
             {{"--p", "a"}, "option '--p' is ambiguous; possibilities: '--plain' '--png'"},
             {{"--n=x", "a"}, "option '--n=x' is ambiguous; possibilities: '--name' '--no-sauce'"},
             {{"a", "--ba"}, "--baud needs a value"},
             {{"--font=", "a"}, "--font wants the file of a PSF font"},
             {{"--sizes", "80x25", "a"}, "unknown option '--sizes'"},
             {{"a", "--baud"}, "--baud needs a value"},
             {{"a", "--size"}, "--size needs a value"},
             {{"a", "--name"}, "--name needs a value"},
             {{"--name=", "a"}, "--name wants the name of a variable, not ''"},
             {{"--info=yes", "a"}, "option '--info' takes no value"},
             {{"a", "--png"}, "--png needs a value"},
             {{"--png=", "a"}, "--png wants a file name, or - for standard output"},
             {{"--baud", "0", "a"}, baud + "'0'"},
             {{"--baud", "-300", "a"}, baud + "'-300'"},
             {{"--baud", "+300", "a"}, baud + "'+300'"},
             {{"--baud", "300x", "a"}, baud + "'300x'"},
             {{"--baud", " 300", "a"}, baud + "' 300'"},
             {{"--baud=", "a"}, baud + "''"},
             {{"--baud", "18446744073709551616", "a"}, baud + "'18446744073709551616'"},
             {{"--size", "0x25", "a"}, size + "'0x25'"},
             {{"--size", "80x0", "a"}, size + "'80x0'"},
             {{"--size", "256x25", "a"}, size + "'256x25'"},
             {{"--size", "80x256", "a"}, size + "'80x256'"},
             {{"--size", "80", "a"}, size + "'80'"},
             {{"--size", "80x", "a"}, size + "'80x'"},
             {{"--size", "x25", "a"}, size + "'x25'"},
             {{"--size", "80X25", "a"}, size + "'80X25'"},
             {{"--size", "80x25x2", "a"}, size + "'80x25x2'"},
             {{"--size", "-80x25", "a"}, size + "'-80x25'"},
         }) {
        // The comparison is exact, so the first row stands for "error: no file given (try quorview
        // --help)". EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(Outcome(c.Arguments), "error: " + c.Expected + hint) << c.Expected;
    }
}

}  // namespace
