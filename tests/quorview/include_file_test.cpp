// The include file's evaluation: each statement form the converters write,
// runs one after another, and every way a line can be wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorview/include_file.h"

using namespace std::string_literals;

namespace {

// The file evaluated in blocks of `size` bytes, as far as its first mark,
// and each variable's text read again from its run's lines in the same
// blocks: the variables as "NAME=TEXT" (arrays "NAME()=TEXT") joined by
// " | ", CR LF shown as "/", or "error: ...".
std::string OutcomeInBlocks(const std::string& whole, size_t size) {
    // With no mark in the file, find gives npos and substr keeps everything. The view only borrows
    // from `whole`, and the RunStart and RunEnd used below are offsets into it.
    const std::string_view file = std::string_view(whole).substr(0, whole.find('\x1a'));
    IncludeFile::Start();
    bool taken = true;
    // The loop stops at the first block refused, so that the error reported belongs to the first
    // wrong line. The last block may be shorter than `size`, as substr stops at the end.
    for (size_t at = 0; at < file.size() && taken; at += size) taken = IncludeFile::Take(file.substr(at, size));
    // Finish runs only when every block was taken. It finds what shows only at the end: a line
    // without its CR LF, a text without a name, an array short of elements.
    if (!taken || !IncludeFile::Finish()) return "error: " + IncludeFile::Error();
    std::string shown;
    for (const IncludeFile::Variable& variable : IncludeFile::Variables()) {
        std::string text;
        // Begins the second reading afresh for each variable, since Text is fed in blocks that may
        // end in the middle of a line and so has to carry its place from one call to the next.
        IncludeFile::StartText();
        // RunEnd is one past the run's last byte. The blocks are counted from RunStart here, so
        // they split the lines at other places than the first reading did.
        const std::string_view run = file.substr(variable.RunStart, variable.RunEnd - variable.RunStart);
        for (size_t at = 0; at < run.size(); at += size) text += IncludeFile::Text(run.substr(at, size));
        // For a string, LongestString must be the size of the whole rebuilt text; an array's is
        // compared with itself, so it is not tested here. This has to come before the next line,
        // which shortens each CR LF from two bytes to one.
        EXPECT_EQ(variable.LongestString, variable.Array ? variable.LongestString : text.size()) << variable.Name;
        for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "/");
        shown += (shown.empty() ? "" : " | ") + variable.Name + (variable.Array ? "()" : "") + "=" + text;
    }
    return shown;
}

// The same in one block and in blocks of 1 and 7 bytes, which split lines
// and their CR LF: all must agree.
std::string Outcome(const std::string& file) {
    // One more than the file's size puts everything into a single block and keeps the block size
    // above zero for an empty file.
    const std::string whole = OutcomeInBlocks(file, file.size() + 1);
    // Errors are compared as well as variables, so a wrong line must give the same number and the
    // same words wherever the blocks split it.
    for (const size_t size : {1, 7}) EXPECT_EQ(OutcomeInBlocks(file, size), whole) << "blocks of " << size;
    return whole;
}

// Lines joined, each ended by CR LF.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Expected is read differently by each test: the variables as OutcomeInBlocks shows them, the
// error without its "error: " prefix, or "yes" and "no".
struct Case {
    std::string File;
    std::string Expected;
};

// The string form: t$ is emptied, grows by one line of text per statement, and gets its real name
// only in the last statement. The blank lines after it belong to no statement but still count as
// lines.
const std::string Quorvel = Lines({"t$ = \"\"", "t$=t$+\"Welcome to the board!\"+CHR$(13,10)",
                                   "t$=t$+\"Press \"+chr$(34)+\"Y\"+chr$(34)+\" to go on\"+CHR$(13,10)",
                                   "t$=t$+\"\"+CHR$(13,10)", "t$=t$+\"Bye\"+CHR$(13,10)", "logo$ = t$", "", ""});
// The array form of the same four lines of text: the dim gives the number of elements, and the
// elements follow from 1 upwards without a gap.
const std::string Quorvel2 = Lines({"dim logo$(4)", "logo$(1) = \"Welcome to the board!\"+CHR$(13,10)",
                                    "logo$(2) = \"Press \"+chr$(34)+\"Y\"+chr$(34)+\" to go on\"+CHR$(13,10)",
                                    "logo$(3) = \"\"+CHR$(13,10)", "logo$(4) = \"Bye\"+CHR$(13,10)", "", ""});
// Both forms must give this text. Each chr$(34) becomes a double quote, and the empty third line
// leaves only its CR LF, which is why two slashes stand before Bye.
const std::string Rebuilt = "Welcome to the board!/Press \"Y\" to go on//Bye/";

// Strings and arrays are kept apart, so logo$ and logo$() can stand in one file. A string may be
// given again, in other letter case too: A$ replaces the text of a$ but keeps the first spelling
// and place. An array of no elements is complete with its dim alone.
TEST(IncludeFile, TheFormsTheConvertersWrite) {
    for (const Case& c : std::vector<Case>{
             {Quorvel, "logo$=" + Rebuilt},
             {Quorvel2, "logo$()=" + Rebuilt},
             {Quorvel + Quorvel2, "logo$=" + Rebuilt + " | logo$()=" + Rebuilt},
             {Lines({"t$ = \"\"", "menu$ = t$", "", ""}), "menu$="},
             {Lines({"dim menu$(0)", "", ""}), "menu$()="},
             {Lines({"t$ = \"\"", "t$=t$+\"a\"+CHR$(13,10)", "t$ = t$"}), "t$=a/"},
             {Lines({"t$ = \"\"", "t$=t$+\"\"+chr$(34)+\"\"+CHR$(13,10)", "q$ = t$"}), "q$=\"/"},
             // Every byte but CR and the mark stands in a string as it is.
             {Lines({"t$ = \"\"", "t$=t$+\"\x1b[1m\0\n\xff\"+CHR$(13,10)"s, "a.b$ = t$"}),
              "a.b$=\x1b[1m\0\n\xff/"s},
             // A string given twice keeps its last text, where it came first.
             {Lines({"t$ = \"\"", "t$=t$+\"1\"+CHR$(13,10)", "a$ = t$", "dim b$(1)", "b$(1) = \"2\"+CHR$(13,10)",
                     "t$ = \"\"", "t$=t$+\"3\"+CHR$(13,10)", "A$ = t$"}),
              "a$=3/ | b$()=2/"},
             // Names are taken as given, a "$" added: blanks, a digit first,
             // parentheses and the empty name stand in the file as they are.
             {Lines({"t$ = \"\"", "t$=t$+\"a\"+CHR$(13,10)", "logo $ = t$", "t$ = \"\"", "1st$ = t$"}),
              "logo $=a/ | 1st$="},
             {Lines({"t$ = \"\"", "$ = t$"}), "$="},
             {Lines({"dim a(b$(1)", "a(b$(1) = \"x) = y\"+CHR$(13,10)", "dim $(1)", "$(1) = \"z\"+CHR$(13,10)"}),
              "a(b$()=x) = y/ | $()=z/"},
             // The file ends at its first mark, which a converter writes over.
             {Quorvel + "\x1a" + "garbage", "logo$=" + Rebuilt},
             {"", ""},
         }) {
        EXPECT_EQ(Outcome(c.File), c.Expected) << c.File;
    }
}

TEST(IncludeFile, EveryWrongLineIsNamedByItsNumber) {
    const std::string start = Lines({"t$ = \"\""});
    // Two elements are promised, so a case that gives only a$(1) leaves the array unfinished, and
    // one that starts with a$(2) is out of order.
    const std::string dim = Lines({"dim a$(2)"});
    for (const Case& c : std::vector<Case>{
             // Cut short.
             {start + "t$=t$+\"abc", "line 2: cut short: the file ends before its CR LF"},
             {start + "t$=t$+\"abc\x1a", "line 2: cut short: the file ends before its CR LF"},
             {start + Lines({"t$=t$+\"abc"}), "line 2: cut short: the string has no closing double quote"},
             {start + Lines({"t$=t$+\"abc\"+CHR$(13"}), "line 2: cut short: the line ends before +CHR$(13,10)"},
             {start + Lines({"t$=t$+\"abc\"+chr$(3"}), "line 2: cut short: the line ends before +CHR$(13,10)"},
             {start + Lines({"t$=t$+"}), "line 2: cut short: the line ends before its string"},
             {"t$ = \"\"\nt$=t$+\"a\"+CHR$(13,10)\nx$ = t$\n", "line 1: ends in LF alone: every line of an include file ends in CR LF"},
             {start + Lines({"t$=t$+\"a\"+CHR$(13,10)\rx"}), "line 2: a CR inside the line, where lines end at CR LF"},
             // Unknown forms.
             {start + Lines({"PRINT \"hi\""}), "line 2: not a statement that quorvel or quorvel2 writes: 'PRINT \"hi\"'"},
             {start + Lines({"t$ = t$ + \"a\""}), "line 2: not a statement that quorvel or quorvel2 writes: 't$ = t$ + \"a\"'"},
             {start + Lines({"t$=t$+\"a\"+CHR$(13,10) ' note"}), "line 2: after the string comes '+CHR$(13,10) ' note', not +CHR$(13,10)"},
             {start + Lines({"t$=t$+'a'+CHR$(13,10)"}), "line 2: a string begins with a double quote, not ''a'+CHR$(13,10)'"},
             {start + Lines({"logo = t$"}), "line 2: not a statement that quorvel or quorvel2 writes: 'logo = t$'"},
             {start + Lines({"logo\rx$ = t$"}), "line 2: a CR inside the line, where lines end at CR LF"},
             {dim + Lines({"a$ (1) = \"x\"+CHR$(13,10)"}), "line 2: not a statement that quorvel or quorvel2 writes: 'a$ (1) = \"x\"+CHR$(13,10)'"},
             {Lines({"DIM a$(2)"}), "line 1: not a statement that quorvel or quorvel2 writes: 'DIM a$(2)'"},
             {Lines({"dim a$(02)"}), "line 1: not a number as the converters write one: '02'"},
             {Lines({"dim a$(-1)"}), "line 1: not a number as the converters write one: '-1'"},
             {Lines({"dim a$(32768)"}), "line 1: 32768 is beyond 32767"},
             {dim + Lines({"a$(1)=\"x\"+CHR$(13,10)"}), "line 2: not a statement that quorvel or quorvel2 writes: 'a$(1)=\"x\"+CHR$(13,10)'"},
             // Out of order, missing, left open.
             {dim + Lines({"a$(2) = \"x\"+CHR$(13,10)"}), "line 2: index out of order: a$(2) where a$(1) comes next"},
             {dim + Lines({"a$(1) = \"x\"+CHR$(13,10)", "a$(1) = \"x\"+CHR$(13,10)"}),
              "line 3: index out of order: a$(1) where a$(2) comes next"},
             {Lines({"dim a$(1)", "a$(1) = \"x\"+CHR$(13,10)", "a$(2) = \"x\"+CHR$(13,10)"}),
              "line 3: index out of order: a$(2) after the array's last element"},
             {start + Lines({"t$=t$+\"a\"+CHR$(13,10)", "", "b$(1) = \"x\"+CHR$(13,10)"}),
              "line 4: the text that t$ = \"\" on line 1 begins is never named (NAME = t$)"},
             {Lines({"b$ = t$", "b$(1) = \"x\"+CHR$(13,10)"}), "line 1: b$ = t$ with no t$ = \"\" before it"},
             {Lines({"", "b$(1) = \"x\"+CHR$(13,10)"}), "line 2: b$(1) with no dim of b$ before it"},
             {Lines({"t$=t$+\"a\"+CHR$(13,10)"}), "line 1: t$=t$+ with no t$ = \"\" before it"},
             {dim + Lines({"a$(1) = \"x\"+CHR$(13,10)", "", ""}),
              "line 4: the file ends, and dim a$(2) on line 1 has 1 of its 2 elements"},
             {dim + Lines({"a$(1) = \"x\"+CHR$(13,10)"}) + start,
              "line 3: dim a$(2) on line 1 has 1 of its 2 elements"},
             {start + Lines({"t$=t$+\"a\"+CHR$(13,10)"}) + start,
              "line 3: the text that t$ = \"\" on line 1 begins is never named (NAME = t$)"},
             {start + Lines({"t$=t$+\"a\"+CHR$(13,10)"}),
              "line 2: the file ends, and the text that t$ = \"\" on line 1 begins is never named (NAME = t$)"},
             {Lines({"dim a$(0)", "dim A$(1)"}), "line 2: A$ is declared again: its dim is on line 1"},
             {start + "t$=t$+\"" + std::string(300000, 'x'), "line 2: longer than any line the converters write"},
         }) {
        // A case that evaluates without an error fails here too, as its outcome lacks the prefix.
        // The line of 300000 bytes has no CR LF either, so its length must be refused before the
        // end of the file is reached, or it would be called cut short.
        EXPECT_EQ(Outcome(c.File), "error: " + c.Expected) << c.File;
    }
}

// Blank lines are passed over, and the first statement must be t$ = "" or a dim with its line
// ended. An LF alone is enough here, though evaluation refuses such a file. Without the LF the
// answer is no, even after a CR, and so it is for a statement that only continues a text or an
// array.
TEST(IncludeFile, TheFileIsKnownByItsFirstStatement) {
    for (const Case& c : std::vector<Case>{
             {"t$ = \"\"\r\n", "yes"},
             {"\r\n\r\ndim logo$(4)\r\n", "yes"},
             {"t$ = \"\"\nt$=t$+", "yes"},
             {"dim logo$(4)\r", "no"},
             {"t$ = \"\"", "no"},
             {"t$=t$+\"a\"+CHR$(13,10)\r\n", "no"},
             {"logo$(1) = \"a\"+CHR$(13,10)\r\n", "no"},
             {"\x1b[2Jt$ = \"\"\r\n", "no"},
             {"' made by quorvel\r\nt$ = \"\"\r\n", "no"},
             {"", "no"},
         }) {
        EXPECT_EQ(IncludeFile::LooksLikeInclude(c.File) ? "yes" : "no", c.Expected) << c.File;
    }
}

// The first name may lack its "$", which is then added, and letter case does not count. Otherwise
// the whole name must agree: "log" is only the beginning of "logo$", and a second "$" makes
// another name.
TEST(IncludeFile, NamesAreTakenAsTheNameRuleMakesThem) {
    EXPECT_TRUE(IncludeFile::SameName("logo", "logo$"));
    EXPECT_TRUE(IncludeFile::SameName("LOGO$", "logo$"));
    EXPECT_FALSE(IncludeFile::SameName("log", "logo$"));
    EXPECT_FALSE(IncludeFile::SameName("logo$$", "logo$"));
}

}  // namespace
