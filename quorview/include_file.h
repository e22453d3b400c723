// An include file that quorvel or quorvel2 wrote, evaluated: the texts its
// statements rebuild, exactly as a door program that includes it gets them.
//
// Only the statements the two converters write are taken, each on a line
// of its own ended by CR LF:
//
//   t$ = ""                        t$=t$+"..."+CHR$(13,10)      NAME = t$
//   dim NAME(N)                    NAME(I) = "..."+CHR$(13,10)
//
// where "+chr$(34)+" between two pieces of a string stands for one double
// quote, NAME follows the name rule (an ASCII letter, then letters, digits
// and periods, then "$"), and empty lines do nothing. A run of quorvel is
// t$ = "", its lines, and NAME = t$; a run of quorvel2 is dim NAME(N) and
// the elements 1 to N in order. Runs follow one another (a converter
// appends), and the file's text ends at its first end-of-file mark (26),
// which the converters write over. Anything else is an error with the
// number of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace IncludeFile {

// A variable the file gives a text, in the order the file first gives it.
struct Variable {
    std::string Name;  // as written first
    bool Array = false;
    // The longest single string in it: the string itself, or the longest
    // element. A door's string holds at most MaxStringLength bytes.
    size_t LongestString = 0;
    // The lines that give it its text: its last run's, for a string given
    // more than once; from the offset of the run's first line in the file
    // to the end of its last.
    uint64_t RunStart = 0;
    uint64_t RunEnd = 0;
};

// True when the bytes begin as an include file of the converters does: any
// empty lines, then t$ = "" or dim NAME(N), ended by CR LF or by LF (which
// the evaluation then refuses, naming the line). `start` may be just the
// file's first few hundred bytes.
bool LooksLikeInclude(std::string_view start);

// The evaluation, as the file's bytes come: Start, then Take for each
// block of the file before its first mark, then Finish. Each statement
// takes effect as its line is read; only the variables' names and sizes
// are kept, never their texts, so memory does not grow with the file.
// Take and Finish return false once a line is wrong; Error then says
// "line N: what is wrong" and Variables is empty.
void Start();
bool Take(std::string_view bytes);
bool Finish();
const std::string& Error();
const std::vector<Variable>& Variables();

// A variable's text, read again: StartText, then Text for each block of
// the file's bytes from its RunStart to its RunEnd, in order; each gives
// the text the lines it ends rebuild, valid until the next call.
void StartText();
std::string_view Text(std::string_view bytes);

// The name as the converters' name rule makes it ("$" added unless it ends
// in one), compared without regard to letter case, as BASIC does.
bool SameName(std::string_view wanted, std::string_view name);

}  // namespace IncludeFile
