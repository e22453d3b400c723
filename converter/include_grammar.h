// The include file's grammar: the statements quorvel and quorvel2 write,
// the name rule of the variable they fill, and the end-of-file mark. The
// generators write by it and quorview's include reader reads by it, so the
// two can never disagree.
//
// Every line ends with CR LF. quorvel's run, one string variable:
//
//   t$ = ""                                 EmptyText
//   t$=t$+"LINE"+CHR$(13,10)                AppendToText, a line's string
//   NAME = t$                               the name, NameText
//
// quorvel2's run, one string array, an element a source line:
//
//   dim NAME(N)                             Declaration, the name, ( N )
//   NAME(I) = "LINE"+CHR$(13,10)            the name, ( I, ElementAssignment, a line's string
//
// A line's string is StringOpen, the line with each double quote written
// as QuoteInString, and StringClose, which adds the CR LF that the line
// ended with. Numbers are plain decimal digits; NAME follows the name rule
// and ends in "$". A run goes where the include file's first end-of-file
// mark stands within its last MarkSearchLength bytes, or at its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace IncludeGrammar {

inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr char EndOfFileMark = 26;
inline constexpr size_t MarkSearchLength = 256;
// The longest string a door program holds: no line of the file is longer.
inline constexpr size_t MaxStringLength = 32750;
// Counts and indexes are 16-bit.
inline constexpr int LargestCount = 32767;

inline constexpr std::string_view EmptyText = "t$ = \"\"";
inline constexpr std::string_view AppendToText = "t$=t$+";
inline constexpr std::string_view NameText = " = t$";

inline constexpr std::string_view Declaration = "dim ";
inline constexpr char IndexOpen = '(';
inline constexpr char IndexClose = ')';
inline constexpr std::string_view ElementAssignment = ") = ";

inline constexpr char StringOpen = '"';
inline constexpr std::string_view QuoteInString = "\"+chr$(34)+\"";
inline constexpr std::string_view StringClose = "\"+CHR$(13,10)";

// The name rule: an ASCII letter, then ASCII letters, digits and periods,
// and an optional "$" at its end. The file's names are the names given,
// with a "$" added unless the last character already is one
// (VariableName): an empty one becomes "$", "logo " becomes "logo $". A
// name that breaks the rule is taken all the same (the converters warn of
// it); one that would break the file for later runs is not: the mark, CR
// or LF in it (BreaksTheFile). Nor is one longer than a typed answer.
inline constexpr size_t LongestName = 255;
bool IsVariableName(std::string_view name);
bool BreaksTheFile(std::string_view name);
std::string VariableName(std::string_view name);
// A name as it stands in the file: what VariableName makes of a name that
// is taken.
bool IsWrittenName(std::string_view name);

}  // namespace IncludeGrammar
