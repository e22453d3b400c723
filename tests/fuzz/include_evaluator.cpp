/*
 * Runs a text of generated BASIC statements line by line and keeps the resulting strings and
 * arrays in the caller's variables. Evaluate cuts the text at each CR LF and hands every line to
 * Statement, which recognises the shape, checks names, numbers and literals with the helpers above
 * it, and only then stores. An empty string means success all the way up; the first complaint
 * stops the run, and what earlier lines stored stays.
 */
#include "tests/fuzz/include_evaluator.h"

#include <charconv>

namespace IncludeEvaluator {
namespace {

constexpr std::string_view LineEnd = "\r\n";
// Ends with the quote that reopens the literal, so after it is removed the scan is inside a
// literal again. Matching is case-sensitive.
constexpr std::string_view QuoteTerm = "+chr$(34)+\"";
constexpr std::string_view NewLineTerm = "+CHR$(13,10)";
constexpr std::string_view WorkVariable = "t$";
constexpr std::string_view EmptyWork = "t$ = \"\"";
constexpr std::string_view AppendToWork = "t$=t$+";
constexpr std::string_view CopyOfWork = " = t$";
constexpr std::string_view Declaration = "dim ";
constexpr std::string_view Assignment = ") = ";

// A literal, its quote terms and the closing new-line term, up to the end
// of the statement; nothing may follow.
bool StringExpression(std::string_view text, std::string& value) {
    if (text.empty() || text.front() != '"') return false;
    text.remove_prefix(1);
    for (;;) {
        // For "a"+chr$(34)+"b"+CHR$(13,10) the first pass adds a and a double quote, the second
        // adds b and CR LF.
        const size_t close = text.find('"');
        if (close == std::string_view::npos) return false;
        value.append(text.substr(0, close));
        text.remove_prefix(close + 1);
        if (text.substr(0, QuoteTerm.size()) == QuoteTerm) {
            value.push_back('"');
            text.remove_prefix(QuoteTerm.size());
            continue;
        }
        if (text != NewLineTerm) return false;
        value.append(LineEnd);
        return true;
    }
}

// A bound or index: plain decimal digits, no sign, no leading zero, 16-bit.
bool Number(std::string_view digits, int& value) {
    // Five digits at most always fit an int; 40000 gets past this line and is refused by the 32767
    // limit below.
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == '0')) return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value <= 32767;
}

bool IsName(std::string_view name) {
    return !name.empty() && name.find_first_of("\"() =") == std::string_view::npos;
}

std::string Statement(std::string_view line, Variables& variables) {
    if (line.empty()) return {};
    if (line == EmptyWork) {
        variables.Strings[std::string(WorkVariable)].clear();
        return {};
    }
    if (line.substr(0, AppendToWork.size()) == AppendToWork) {
        std::string value;
        if (!StringExpression(line.substr(AppendToWork.size()), value)) return "a bad string expression";
        variables.Strings[std::string(WorkVariable)] += value;
        return {};
    }
    // The strict size test leaves at least one character for the name.
    if (line.size() > CopyOfWork.size() && line.substr(line.size() - CopyOfWork.size()) == CopyOfWork) {
        const std::string_view name = line.substr(0, line.size() - CopyOfWork.size());
        if (!IsName(name)) return "a bad variable name";
        // The work variable keeps its text after the copy; one never set reads as empty.
        variables.Strings[std::string(name)] = variables.Strings[std::string(WorkVariable)];
        return {};
    }
    const size_t open = line.find('(');
    if (open == std::string_view::npos) return "an unknown statement";
    if (line.substr(0, Declaration.size()) == Declaration) {
        const std::string_view name = line.substr(Declaration.size(), open - Declaration.size());
        int bound = 0;
        // The closing bracket is tested before the digits are cut out, so the length cannot wrap
        // below zero: dim A(9) has size 8 and open 5, giving one digit.
        if (!IsName(name) || line.back() != ')' || !Number(line.substr(open + 1, line.size() - open - 2), bound)) {
            return "a bad declaration";
        }
        if (variables.Arrays.count(name) != 0) return "an array declared twice";
        // The bound is itself a valid index, so a bound of 9 makes ten elements, 0 to 9.
        variables.Arrays[std::string(name)].assign(static_cast<size_t>(bound) + 1, std::nullopt);
        return {};
    }
    const std::string_view name = line.substr(0, open);
    // The first match after the bracket is taken, so the same characters inside the literal do no
    // harm.
    const size_t close = line.find(Assignment, open);
    int index = 0;
    std::string value;
    if (!IsName(name) || close == std::string_view::npos || !Number(line.substr(open + 1, close - open - 1), index) ||
        !StringExpression(line.substr(close + Assignment.size()), value)) {
        return "an unknown statement";
    }
    const auto array = variables.Arrays.find(name);
    if (array == variables.Arrays.end()) return "an element of an array not declared";
    if (static_cast<size_t>(index) >= array->second.size()) return "an index beyond the declared bound";
    // A second assignment to the same element replaces the first.
    array->second[static_cast<size_t>(index)] = std::move(value);
    return {};
}

}  // namespace

std::string Evaluate(std::string_view text, Variables& variables) {
    for (size_t number = 1; !text.empty(); ++number) {
        const size_t end = text.find(LineEnd);
        if (end == std::string_view::npos) return "line " + std::to_string(number) + ": no CR LF at its end";
        if (const std::string wrong = Statement(text.substr(0, end), variables); !wrong.empty()) {
            return "line " + std::to_string(number) + ": " + wrong;
        }
        text.remove_prefix(end + LineEnd.size());
    }
    return {};
}

}  // namespace IncludeEvaluator
