// A small BASIC evaluator for exactly the statements the converters write:
//
//   t$ = ""                        t$=t$+"..."+CHR$(13,10)      NAME = t$
//   dim NAME(N)                    NAME(I) = "..."+CHR$(13,10)
//
// where "+chr$(34)+" inside a literal stands for one double quote; empty
// lines do nothing. Every line must end in CR LF. Anything else is refused,
// so a statement of another shape can never pass for a right one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace IncludeEvaluator {

struct Variables {
    std::map<std::string, std::string, std::less<>> Strings;
    // Element 0 to the declared bound; an element never assigned is empty.
    std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> Arrays;
};

// Runs the statements of `text` on `variables`. Returns an empty text, or
// what was wrong and where.
std::string Evaluate(std::string_view text, Variables& variables);

}  // namespace IncludeEvaluator
