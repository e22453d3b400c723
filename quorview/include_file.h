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
#include <string>
#include <string_view>
#include <vector>

namespace IncludeFile {

// A variable the file gives a text, in the order the file first gives it.
struct Variable {
    std::string Name;  // as written first
    bool Array = false;
    // The string, or the array's elements 1 to N one after the other.
    std::string Text;
    // The longest single string in it: the string itself, or the longest
    // element. A door's string holds at most MaxStringLength bytes.
    size_t LongestString = 0;
};

struct Evaluation {
    std::vector<Variable> Variables;
    // "line N: what is wrong"; empty when the whole file was taken.
    std::string Error;
};

// True when the bytes begin as an include file of the converters does: any
// empty lines, then t$ = "" or dim NAME(N), ended by CR LF or by LF (which
// Evaluate then refuses, naming the line). `start` may be just the file's
// first few hundred bytes.
bool LooksLikeInclude(std::string_view start);

// Runs the statements of the whole file.
Evaluation Evaluate(std::string_view file);

// The name as the converters' name rule makes it ("$" added unless it ends
// in one), compared without regard to letter case, as BASIC does.
bool SameName(std::string_view wanted, std::string_view name);

}  // namespace IncludeFile
