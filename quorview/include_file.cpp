#include "quorview/include_file.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "converter/include_grammar.h"

namespace IncludeFile {
namespace {

using IncludeGrammar::Declaration;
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
    // A view into the line that was parsed, so a Statement may not outlive the file's text; Number
    // and Text are its own.
    std::string_view Name{};
    int Number = 0;     // the bound or the index
    std::string Text{};  // the string, its CR LF included
};

// InText lasts from t$ = "" to NAME = t$, and InArray from a dim with a bound above 0 to its last
// element. Between runs only empty lines and the two statements that begin a run are taken.
enum class Phase { BetweenRuns, InText, InArray };

// The longest line taken: the converters write none longer than a door's
// string and its statement around it, far below this.
constexpr size_t LongestLine = 256 * 1024;

// Lines as the bytes come, in blocks: a line is the bytes up to its CR LF,
// held while a block ends inside it.
struct LineSplitter {
    std::string Held{};       // the start of a line that a block ended in
    bool HeldEndsInCr = false;
};

// The evaluation so far (Start begins it afresh), and the text of a run
// (StartText begins it afresh).
struct EvaluationState {
    Phase Now = Phase::BetweenRuns;
    size_t RunLine = 0;       // where the run going on began
    uint64_t RunStart = 0;    // its first line's offset in the file
    size_t WorkSize = 0;      // the length of t$ so far
    size_t Array = 0;         // the array being filled, in Variables
    int Bound = 0;
    int Next = 1;             // the element that comes next
    std::map<std::string, size_t> Strings{};  // by folded name, into Variables
    std::map<std::string, size_t> Arrays{};
    std::map<std::string, size_t> Declared{};  // the line of each array's dim
    std::vector<Variable> Variables{};
    std::string Error{};      // once set, nothing more is taken
    size_t Lines = 0;         // lines taken, the one being read not counted
    uint64_t Offset = 0;      // the file's bytes taken, up to the line being read
    LineSplitter Evaluated{};
    // The text of a run, read again.
    LineSplitter Rebuilt{};
    std::string Text{};
};
EvaluationState State;

// Lowers ASCII letters only, whatever the locale: 'Q' gives 'q', while digits, '.', '$' and bytes
// above 127 stay as they are.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) { return Folded(c); });
    return folded;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsName(std::string_view name) { return IncludeGrammar::IsWrittenName(name); }

// Plain decimal digits as the converters write them: no sign, no blank, no
// leading zero. Empty when it is one, otherwise what is wrong.
std::string Number(std::string_view digits, int& value) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit) ||
        (digits.size() > 1 && digits.front() == '0')) {
        return "not a number as the converters write one: '" + std::string(digits) + "'";
    }
    // At most five digits go on to from_chars, so the value is 99999 or less, fits an int and
    // cannot fail to convert. 100000 is refused here, 32768 by the test below.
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
        // Bytes above 127 are caught either way: where char is signed they are below ' ', where it
        // is unsigned they are above '~'.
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
    // A name may hold '(' and blanks itself: a dim's count is in its last
    // parentheses, an element's index in the first ones before ") = " that
    // follow a name.
    if (line.starts_with(Declaration)) {
        const size_t open = line.rfind(IncludeGrammar::IndexOpen);
        statement.Kind = Form::Declaration;
        if (open == std::string_view::npos || open < Declaration.size()) return UnknownForm(line);
        statement.Name = line.substr(Declaration.size(), open - Declaration.size());
        if (!IsName(statement.Name) || line.back() != IncludeGrammar::IndexClose) return UnknownForm(line);
        return Number(line.substr(open + 1, line.size() - open - 2), statement.Number);
    }
    statement.Kind = Form::Element;
    for (size_t close = line.find(Assignment); close != std::string_view::npos;
         close = line.find(Assignment, close + 1)) {
        const size_t open = line.rfind(IncludeGrammar::IndexOpen, close);
        if (open == std::string_view::npos || !IsName(line.substr(0, open))) continue;
        statement.Name = line.substr(0, open);
        if (std::string wrong = Number(line.substr(open + 1, close - open - 1), statement.Number); !wrong.empty()) {
            return wrong;
        }
        return StringExpression(line.substr(close + Assignment.size()), statement.Text);
    }
    return UnknownForm(line);
}

std::string LineText(size_t number) { return "line " + std::to_string(number); }

Variable& Entry(EvaluationState& state, std::map<std::string, size_t>& names, std::string_view name, bool array) {
    const auto [at, added] = names.try_emplace(Folded(name), state.Variables.size());
    if (added) state.Variables.push_back(Variable{.Name = std::string(name), .Array = array});
    return state.Variables[at->second];
}

// What keeps the run going on from ending before the line: empty when no
// run is going on.
std::string RunLeftOpen(const EvaluationState& state) {
    if (state.Now == Phase::InText) {
        return "the text that t$ = \"\" on " + LineText(state.RunLine) + " begins is never named (NAME = t$)";
    }
    if (state.Now == Phase::InArray) {
        const std::string& name = state.Variables[state.Array].Name;
        return "dim " + name + "(" + std::to_string(state.Bound) + ") on " + LineText(state.RunLine) + " has " +
               std::to_string(state.Next - 1) + " of its " + std::to_string(state.Bound) + " elements";
    }
    return {};
}

// The statement of line `number`, whose bytes run from `start` to `end` in
// the file, takes effect.
std::string Apply(EvaluationState& state, Statement& statement, size_t number, uint64_t start, uint64_t end) {
    switch (statement.Kind) {
    case Form::Empty:
        return {};
    case Form::EmptyWork:
        if (std::string open = RunLeftOpen(state); !open.empty()) return open;
        state.Now = Phase::InText;
        state.RunLine = number;
        state.RunStart = start;
        state.WorkSize = 0;
        return {};
    case Form::AppendToWork:
        if (state.Now == Phase::BetweenRuns) return "t$=t$+ with no t$ = \"\" before it";
        if (state.Now == Phase::InArray) return RunLeftOpen(state);
        state.WorkSize += statement.Text.size();
        return {};
    case Form::NameWork: {
        if (state.Now == Phase::BetweenRuns) return std::string(statement.Name) + " = t$ with no t$ = \"\" before it";
        if (state.Now == Phase::InArray) return RunLeftOpen(state);
        Variable& variable = Entry(state, state.Strings, statement.Name, false);
        variable.LongestString = state.WorkSize;
        variable.RunStart = state.RunStart;
        variable.RunEnd = end;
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
        Variable& array = Entry(state, state.Arrays, statement.Name, true);
        array.RunStart = start;
        array.RunEnd = end;
        state.Array = state.Arrays[folded];
        state.Bound = statement.Number;
        state.Next = 1;
        state.RunLine = number;
        state.Now = state.Bound == 0 ? Phase::BetweenRuns : Phase::InArray;
        return {};
    }
    case Form::Element: {
        const std::string element = std::string(statement.Name) + "(" + std::to_string(statement.Number) + ")";
        const bool ours = state.Now == Phase::InArray && SameName(statement.Name, state.Variables[state.Array].Name);
        if (state.Now != Phase::BetweenRuns && !ours) return RunLeftOpen(state);
        if (!ours) {
            if (state.Declared.count(Folded(statement.Name)) == 0) return element + " with no dim of " + std::string(statement.Name) + " before it";
            return "index out of order: " + element + " after the array's last element";
        }
        Variable& array = state.Variables[state.Array];
        if (statement.Number != state.Next) {
            return "index out of order: " + element + " where " + array.Name + "(" + std::to_string(state.Next) +
                   ") comes next";
        }
        array.RunEnd = end;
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
    // In a file with LF ends the line handed in can be the whole rest of the file. If the part
    // before its first LF parses, as t$ = "" does, the line ends are blamed and not the statement;
    // an empty part parses too.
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
    // Takes off the CR, so that both kinds of line end leave the same statement to parse; at 0
    // there is no byte before the LF to look at.
    if (end > 0 && start[end - 1] == '\r') --end;
    Statement statement;
    return Parse(start.substr(0, end), statement).empty() &&
           (statement.Kind == Form::EmptyWork || statement.Kind == Form::Declaration);
}

namespace {

// Gives each line that `bytes` ends, without its CR LF, to `take`, which
// returns false to stop; the start of a line they do not end is held for
// the next bytes. False when `take` stopped, or a line grows longer than
// LongestLine (`tooLong` then gets the start of it).
template <typename Take>
bool SplitLines(LineSplitter& splitter, std::string_view bytes, Take take, std::string& tooLong) {
    while (!bytes.empty()) {
        size_t end = std::string_view::npos;
        for (size_t feed = bytes.find('\n'); feed != std::string_view::npos; feed = bytes.find('\n', feed + 1)) {
            const bool afterCr = feed > 0 ? bytes[feed - 1] == '\r' : splitter.HeldEndsInCr;
            if (afterCr) {
                end = feed;
                break;
            }
        }
        if (end == std::string_view::npos) {
            splitter.Held.append(bytes.substr(0, LongestLine + 1 - std::min(LongestLine + 1, splitter.Held.size())));
            splitter.HeldEndsInCr = bytes.back() == '\r';
            if (splitter.Held.size() > LongestLine) {
                tooLong = std::move(splitter.Held);
                return false;
            }
            return true;
        }
        std::string_view line = bytes.substr(0, end);
        if (!splitter.Held.empty()) {
            splitter.Held.append(line);
            line = splitter.Held;
        }
        line.remove_suffix(1);  // its CR
        const bool going = take(line);
        splitter.Held.clear();
        splitter.HeldEndsInCr = false;
        if (!going) return false;
        bytes.remove_prefix(end + 1);
    }
    return true;
}

// The line being read is wrong, or with `lastLine` the last one read.
bool Fail(std::string what, bool lastLine = false) {
    State.Variables.clear();
    State.Error = LineText(State.Lines + (lastLine ? 0 : 1)) + ": " + std::move(what);
    return false;
}

}  // namespace

void Start() { State = EvaluationState{}; }

bool Take(std::string_view bytes) {
    if (!State.Error.empty()) return false;
    std::string tooLong;
    const auto evaluate = [](std::string_view line) {
        const uint64_t start = State.Offset;
        const uint64_t end = start + line.size() + LineEnd.size();
        if (line.find('\r') != std::string_view::npos) return Fail("a CR inside the line, where lines end at CR LF");
        Statement statement;
        if (std::string wrong = Parse(line, statement); !wrong.empty()) return Fail(Refusal(line, std::move(wrong)));
        if (std::string wrong = Apply(State, statement, State.Lines + 1, start, end); !wrong.empty()) return Fail(std::move(wrong));
        ++State.Lines;
        State.Offset = end;
        return true;
    };
    if (SplitLines(State.Evaluated, bytes, evaluate, tooLong)) return true;
    if (State.Error.empty()) Fail(Refusal(tooLong, "longer than any line the converters write"));
    return false;
}

bool Finish() {
    if (!State.Error.empty()) return false;
    if (!State.Evaluated.Held.empty()) return Fail(Refusal(State.Evaluated.Held, "cut short: the file ends before its CR LF"));
    if (std::string open = RunLeftOpen(State); !open.empty()) return Fail("the file ends, and " + open, true);
    return true;
}

const std::string& Error() { return State.Error; }

const std::vector<Variable>& Variables() { return State.Variables; }

void StartText() {
    State.Rebuilt = LineSplitter{};
    State.Text.clear();
}

std::string_view Text(std::string_view bytes) {
    State.Text.clear();
    std::string tooLong;
    const auto rebuild = [](std::string_view line) {
        Statement statement;
        if (Parse(line, statement).empty() && (statement.Kind == Form::AppendToWork || statement.Kind == Form::Element)) {
            State.Text += statement.Text;
        }
        return true;
    };
    SplitLines(State.Rebuilt, bytes, rebuild, tooLong);
    return State.Text;
}

bool SameName(std::string_view wanted, std::string_view name) {
    return Folded(IncludeGrammar::VariableName(wanted)) == Folded(name);
}

}  // namespace IncludeFile
