#include "quorview/include_file.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "converter/include_grammar.h"

namespace IncludeFile {
namespace {

using IncludeGrammar::Declaration;
using IncludeGrammar::EndOfFileMark;
using IncludeGrammar::LargestCount;
using IncludeGrammar::LineEnd;
constexpr std::string_view EmptyWork = IncludeGrammar::EmptyText;
constexpr std::string_view AppendToWork = IncludeGrammar::AppendToText;
constexpr std::string_view NameWork = IncludeGrammar::NameText;
constexpr std::string_view Assignment = IncludeGrammar::ElementAssignment;
// What follows a string's closing double quote: the quote term goes on to
// the next piece, the new-line term ends the string.
constexpr std::string_view QuoteTerm = IncludeGrammar::QuoteInString.substr(1);
constexpr std::string_view NewLineTerm = IncludeGrammar::StringClose.substr(1);

enum class Form { Empty, EmptyWork, AppendToWork, NameWork, Declaration, Element };

// One line as read, before it takes effect.
struct Statement {
    Form Kind = Form::Empty;
    std::string_view Name{};
    int Number = 0;     // the bound or the index
    std::string Text{};  // the string, its CR LF included
};

enum class Phase { BetweenRuns, InText, InArray };

// The evaluation so far; Evaluate starts it afresh.
struct EvaluationState {
    Phase Now = Phase::BetweenRuns;
    size_t RunLine = 0;       // where the run going on began
    std::string Work{};       // t$
    size_t Array = 0;         // the array being filled, in Result.Variables
    int Bound = 0;
    int Next = 1;             // the element that comes next
    std::map<std::string, size_t> Strings{};  // by folded name, into Result.Variables
    std::map<std::string, size_t> Arrays{};
    std::map<std::string, size_t> Declared{};  // the line of each array's dim
    Evaluation Result{};
};

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) { return Folded(c); });
    return folded;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name rule, with the "$" the converters always end it with.
bool IsName(std::string_view name) { return name.ends_with('$') && IncludeGrammar::IsVariableName(name); }

// Plain decimal digits as the converters write them: no sign, no blank, no
// leading zero. Empty when it is one, otherwise what is wrong.
std::string Number(std::string_view digits, int& value) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit) ||
        (digits.size() > 1 && digits.front() == '0')) {
        return "not a number as the converters write one: '" + std::string(digits) + "'";
    }
    if (digits.size() > 5) return std::string(digits) + " is beyond 32767";
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value > LargestCount) return std::string(digits) + " is beyond 32767";
    return {};
}

// A piece of the line for a message: at most 40 bytes, anything but
// printable ASCII as '.'.
std::string Excerpt(std::string_view text) {
    std::string shown(text.substr(0, 40));
    for (char& c : shown) {
        if (c < ' ' || c > '~') c = '.';
    }
    return "'" + shown + (text.size() > 40 ? "...'" : "'");
}

std::string UnknownForm(std::string_view line) {
    return "not a statement that quorvel or quorvel2 writes: " + Excerpt(line);
}

// The string of a statement: quoted pieces joined by the quote term, then
// the new-line term, and nothing after it.
std::string StringExpression(std::string_view text, std::string& value) {
    if (text.empty()) return "cut short: the line ends before its string";
    if (text.front() != IncludeGrammar::StringOpen) return "a string begins with a double quote, not " + Excerpt(text);
    text.remove_prefix(1);
    for (;;) {
        const size_t close = text.find('"');
        if (close == std::string_view::npos) return "cut short: the string has no closing double quote";
        value.append(text.substr(0, close));
        text.remove_prefix(close + 1);
        if (text.starts_with(QuoteTerm)) {
            value.push_back('"');
            text.remove_prefix(QuoteTerm.size());
            continue;
        }
        if (text == NewLineTerm) {
            value.append(LineEnd);
            return {};
        }
        if (NewLineTerm.starts_with(text) || QuoteTerm.starts_with(text)) {
            return "cut short: the line ends before +CHR$(13,10)";
        }
        return "after the string comes " + Excerpt(text) + ", not +CHR$(13,10)";
    }
}

// What the line says, or what is wrong with it.
std::string Parse(std::string_view line, Statement& statement) {
    statement = Statement{};
    if (line.empty()) return {};
    if (line == EmptyWork) {
        statement.Kind = Form::EmptyWork;
        return {};
    }
    if (line.starts_with(AppendToWork)) {
        statement.Kind = Form::AppendToWork;
        return StringExpression(line.substr(AppendToWork.size()), statement.Text);
    }
    if (line.ends_with(NameWork)) {
        statement.Kind = Form::NameWork;
        statement.Name = line.substr(0, line.size() - NameWork.size());
        return IsName(statement.Name) ? std::string() : UnknownForm(line);
    }
    const size_t open = line.find(IncludeGrammar::IndexOpen);
    if (open == std::string_view::npos) return UnknownForm(line);
    if (line.starts_with(Declaration)) {
        statement.Kind = Form::Declaration;
        statement.Name = line.substr(Declaration.size(), open - Declaration.size());
        if (!IsName(statement.Name) || line.back() != IncludeGrammar::IndexClose) return UnknownForm(line);
        return Number(line.substr(open + 1, line.size() - open - 2), statement.Number);
    }
    statement.Kind = Form::Element;
    statement.Name = line.substr(0, open);
    const size_t close = line.find(Assignment, open);
    if (!IsName(statement.Name) || close == std::string_view::npos) return UnknownForm(line);
    if (std::string wrong = Number(line.substr(open + 1, close - open - 1), statement.Number); !wrong.empty()) {
        return wrong;
    }
    return StringExpression(line.substr(close + Assignment.size()), statement.Text);
}

std::string LineText(size_t number) { return "line " + std::to_string(number); }

Variable& Entry(EvaluationState& state, std::map<std::string, size_t>& names, std::string_view name, bool array) {
    const auto [at, added] = names.try_emplace(Folded(name), state.Result.Variables.size());
    if (added) state.Result.Variables.push_back(Variable{.Name = std::string(name), .Array = array, .Text = {}, .LongestString = 0});
    return state.Result.Variables[at->second];
}

// What keeps the run going on from ending before the line: empty when no
// run is going on.
std::string RunLeftOpen(const EvaluationState& state) {
    if (state.Now == Phase::InText) {
        return "the text that t$ = \"\" on " + LineText(state.RunLine) + " begins is never named (NAME = t$)";
    }
    if (state.Now == Phase::InArray) {
        const std::string& name = state.Result.Variables[state.Array].Name;
        return "dim " + name + "(" + std::to_string(state.Bound) + ") on " + LineText(state.RunLine) + " has " +
               std::to_string(state.Next - 1) + " of its " + std::to_string(state.Bound) + " elements";
    }
    return {};
}

std::string Apply(EvaluationState& state, Statement& statement, size_t number) {
    switch (statement.Kind) {
    case Form::Empty:
        return {};
    case Form::EmptyWork:
        if (std::string open = RunLeftOpen(state); !open.empty()) return open;
        state.Now = Phase::InText;
        state.RunLine = number;
        state.Work.clear();
        return {};
    case Form::AppendToWork:
        if (state.Now == Phase::BetweenRuns) return "t$=t$+ with no t$ = \"\" before it";
        if (state.Now == Phase::InArray) return RunLeftOpen(state);
        state.Work += statement.Text;
        return {};
    case Form::NameWork: {
        if (state.Now == Phase::BetweenRuns) return std::string(statement.Name) + " = t$ with no t$ = \"\" before it";
        if (state.Now == Phase::InArray) return RunLeftOpen(state);
        Variable& variable = Entry(state, state.Strings, statement.Name, false);
        variable.Text = state.Work;
        variable.LongestString = state.Work.size();
        state.Now = Phase::BetweenRuns;
        return {};
    }
    case Form::Declaration: {
        if (std::string open = RunLeftOpen(state); !open.empty()) return open;
        const std::string folded = Folded(statement.Name);
        if (const auto first = state.Declared.find(folded); first != state.Declared.end()) {
            return std::string(statement.Name) + " is declared again: its dim is on " + LineText(first->second);
        }
        state.Declared[folded] = number;
        Entry(state, state.Arrays, statement.Name, true);
        state.Array = state.Arrays[folded];
        state.Bound = statement.Number;
        state.Next = 1;
        state.RunLine = number;
        state.Now = state.Bound == 0 ? Phase::BetweenRuns : Phase::InArray;
        return {};
    }
    case Form::Element: {
        const std::string element = std::string(statement.Name) + "(" + std::to_string(statement.Number) + ")";
        const bool ours = state.Now == Phase::InArray && SameName(statement.Name, state.Result.Variables[state.Array].Name);
        if (state.Now != Phase::BetweenRuns && !ours) return RunLeftOpen(state);
        if (!ours) {
            if (state.Declared.count(Folded(statement.Name)) == 0) return element + " with no dim of " + std::string(statement.Name) + " before it";
            return "index out of order: " + element + " after the array's last element";
        }
        Variable& array = state.Result.Variables[state.Array];
        if (statement.Number != state.Next) {
            return "index out of order: " + element + " where " + array.Name + "(" + std::to_string(state.Next) +
                   ") comes next";
        }
        array.Text += statement.Text;
        array.LongestString = std::max(array.LongestString, statement.Text.size());
        if (++state.Next > state.Bound) state.Now = Phase::BetweenRuns;
        return {};
    }
    }
    return {};
}

// Why a line that failed is wrong: when its first statement is whole and
// ended by a lone LF, the file has lost its CR LF line ends.
std::string Refusal(std::string_view line, std::string wrong) {
    const size_t feed = line.find('\n');
    Statement statement;
    if (feed != std::string_view::npos && Parse(line.substr(0, feed), statement).empty()) {
        return "ends in LF alone: every line of an include file ends in CR LF";
    }
    return wrong;
}

}  // namespace

bool LooksLikeInclude(std::string_view start) {
    while (start.starts_with(LineEnd)) start.remove_prefix(LineEnd.size());
    size_t end = start.find('\n');
    if (end == std::string_view::npos) return false;
    if (end > 0 && start[end - 1] == '\r') --end;
    Statement statement;
    return Parse(start.substr(0, end), statement).empty() &&
           (statement.Kind == Form::EmptyWork || statement.Kind == Form::Declaration);
}

Evaluation Evaluate(std::string_view file) {
    EvaluationState state;
    std::string_view text = file.substr(0, file.find(EndOfFileMark));
    size_t number = 0;
    const auto fail = [&state, &number](std::string what) {
        state.Result.Variables.clear();
        state.Result.Error = LineText(number) + ": " + std::move(what);
        return std::move(state.Result);
    };
    while (!text.empty()) {
        ++number;
        const size_t end = text.find(LineEnd);
        const std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) return fail(Refusal(line, "cut short: the file ends before its CR LF"));
        if (line.find('\r') != std::string_view::npos) return fail("a CR inside the line, where lines end at CR LF");
        Statement statement;
        if (std::string wrong = Parse(line, statement); !wrong.empty()) return fail(Refusal(line, std::move(wrong)));
        if (std::string wrong = Apply(state, statement, number); !wrong.empty()) return fail(std::move(wrong));
        text.remove_prefix(end + LineEnd.size());
    }
    if (std::string open = RunLeftOpen(state); !open.empty()) return fail("the file ends, and " + open);
    return std::move(state.Result);
}

bool SameName(std::string_view wanted, std::string_view name) {
    return Folded(IncludeGrammar::VariableName(wanted)) == Folded(name);
}

}  // namespace IncludeFile
