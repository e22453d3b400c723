// Both converters, whole runs on the memory console with scripted answers,
// fed any source bytes.
//
// Input: one byte choosing the name answer (bits 0-1) and what the include
// file held before (bits 2-3); one byte of repetition (below 240: the body
// once; from 240 up, 2 to 65,536 times, cut at MaxSource bytes), so that
// small inputs can reach the limits; then the body. The source is the body,
// repeated.
//
// The include file is read back by a small evaluator. A run must end in one
// of two ways: "Done!", with the text rebuilt from the statements being the
// source up to its first mark 26, every line ended by CR LF; or the fatal
// error that the first line over a limit calls for (15, or 6 for a 32,768th
// line), with the statements of the lines before it and no others. Bytes of
// an old include file before the new output stay as they were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "ansi/run_error.h"
#include "converter/converter.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "quorvel/string_generator.h"
#include "quorvel2/array_generator.h"
#include "tests/fuzz/include_evaluator.h"
#include "tests/support/test_key_source.h"

namespace {

using IncludeEvaluator::Variables;

// Enough for a line over the limit, for more lines than the counter holds,
// and for the source to be read in several blocks.
constexpr size_t MaxSource = 3 * SourceReader::BlockSize + 1000;
constexpr int MaxLines = 32767;
constexpr size_t QuoteGrowth = 11;                // "+chr$(34)+" in place of one quote
constexpr size_t StringStatementFixed = 20;       // t$=t$+" and "+CHR$(13,10)
constexpr size_t ElementStatementFixed = 19;      // (, ) = " and "+CHR$(13,10)
constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view Preset = "t$ as the including program left it";

const std::string_view Names[] = {"logo", "t$", "menu$", "A.name.long.enough.to.move.the.element.limit"};
// What the include file held before, and how much of it must stay.
struct OldInclude {
    std::string Bytes;
    size_t Kept;
};
const OldInclude OldIncludes[] = {
    {"", 0},  // no file at all
    {"REM old\r\n", 9},
    {"REM old\r\n\x1a" + std::string(40, 'j'), 9},  // a mark in the last 256 bytes
    {"REM \x1a" + std::string(300, 'y') + "\r\n", 307},  // a mark further back
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "converter_fuzz: %s\n", what.c_str());
    std::abort();
}

// A folder of this process's own for the two files, gone when it ends. A
// fuzzer often ends without running destructors, so the folders of
// processes that are gone are removed at the start.
struct ScratchFolder {
    static constexpr std::string_view Prefix = "quorvel-converter-fuzz-";
    std::filesystem::path Path;

    ScratchFolder() {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(Prefix, 0) != 0) continue;
            if (!std::filesystem::exists("/proc/" + name.substr(Prefix.size()))) {
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
        Path = base / (std::string(Prefix) + std::to_string(getpid()));
        std::filesystem::create_directories(Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

const std::filesystem::path& Folder() {
    static const ScratchFolder folder;
    return folder.Path;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The source's lines as a reader of the text sees them: up to the first
// mark 26, split at CR with a directly following LF, a lone LF kept.
std::vector<std::string_view> SourceLines(std::string_view source) {
    source = source.substr(0, source.find('\x1a'));
    std::vector<std::string_view> lines;
    while (!source.empty()) {
        const size_t cr = source.find('\r');
        lines.push_back(source.substr(0, cr));
        if (cr == std::string_view::npos) break;
        source.remove_prefix(cr + 1);
        if (!source.empty() && source.front() == '\n') source.remove_prefix(1);
    }
    return lines;
}

size_t QuotedLength(std::string_view line) {
    size_t quotes = 0;
    for (const char c : line) quotes += c == '"';
    return line.size() + quotes * QuoteGrowth;
}

std::string Text(const std::vector<std::string_view>& lines, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text.append(lines[i]).append(CrLf);
    return text;
}

std::string WithDollar(std::string_view name) {
    std::string target(name);
    if (target.back() != '$') target.push_back('$');
    return target;
}

// How a run must end: the error the first line over a limit calls for, or
// none, and how many lines' statements the include file then holds.
struct Expected {
    std::optional<RunError> Error;
    size_t LinesWritten;
    bool NothingWritten;
};

Expected ForQuorvel(const std::vector<std::string_view>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t quoted = QuotedLength(lines[i]);
        int16_t location = 0;
        if (lines[i].size() > MaxStringLength) {
            location = PgmCtr::SourceLineTooLong;
        } else if (quoted > MaxStringLength) {
            location = PgmCtr::QuotedLineTooLong;
        } else if (quoted + StringStatementFixed > MaxStringLength) {
            location = PgmCtr::StringStatementTooLong;
        }
        if (location != 0) return {RunError{15, location}, i, false};
    }
    return {std::nullopt, lines.size(), false};
}

Expected ForQuorvel2(const std::vector<std::string_view>& lines, std::string_view target) {
    // The count pass reads every line before anything is written.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > MaxStringLength) return {RunError{15, PgmCtr::SourceLineTooLong}, 0, true};
        if (i == MaxLines) return {RunError{6, PgmCtr::LineCountOverflow}, 0, true};
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t quoted = QuotedLength(lines[i]);
        const size_t fixed = target.size() + std::to_string(i + 1).size() + ElementStatementFixed;
        if (quoted > MaxStringLength) return {RunError{15, PgmCtr::QuotedLineTooLong}, i, false};
        if (quoted + fixed > MaxStringLength) return {RunError{15, PgmCtr::ElementStatementTooLong}, i, false};
    }
    return {std::nullopt, lines.size(), false};
}

std::vector<Keyboard::Key> Answers(const std::vector<std::string>& answers) {
    std::vector<Keyboard::Key> keys;
    for (const std::string& answer : answers) {
        for (const char c : answer) keys.push_back({Keyboard::KeyKind::Character, static_cast<uint8_t>(c)});
        keys.push_back({Keyboard::KeyKind::Enter, 13});
    }
    return keys;
}

bool ScreenShows(std::string_view text) {
    for (int row = 1; row <= Console::ScreenRows(); ++row) {
        std::string shown;
        for (int column = 1; column <= Console::ScreenColumns(); ++column) {
            shown.push_back(static_cast<char>(Console::CellAt(row, column).Character));
        }
        if (shown.find(text) != std::string::npos) return true;
    }
    return false;
}

enum class Program { Quorvel, Quorvel2 };

// One whole run, as the program's own top level runs it; the RunError that
// ended it, if any.
std::optional<RunError> RunProgram(Program program, const std::vector<std::string>& answers) {
    Console::StartInMemory(80, 25);
    AnsiWriter::StartAgain();
    TestKeySource::StartTyped(Answers(answers));
    std::optional<RunError> ended;
    try {
        const bool quorvel = program == Program::Quorvel;
        if (!ConverterRunner::Ask(quorvel ? StringGenerator::Texts : ArrayGenerator::Texts)) {
            Fail("a run ended before its generator, with no error");
        }
        quorvel ? StringGenerator::WriteStatements() : ArrayGenerator::WriteStatements();
        if (ConverterSession::FinishRun() != 0) Fail("a run ended with a status other than 0 and no error");
    } catch (const RunError& error) {
        ended = error;
        if (ConverterSession::ReportFatalError(error) != error.Number) Fail("the status is not the error number");
    }
    if (SourceReader::IsOpen() || IncludeWriter::IsOpen()) Fail("a file is still open after the run");
    return ended;
}

void CheckEnding(const std::optional<RunError>& ended, const Expected& expected, const char* program) {
    const std::string name(program);
    if (ended.has_value() != expected.Error.has_value()) {
        Fail(name + (ended ? ": error " + std::to_string(ended->Number) + " at " + std::to_string(ended->Location)
                           : ": no error") +
             ", not the one expected");
    }
    if (ended && (ended->Number != expected.Error->Number || ended->Location != expected.Error->Location)) {
        Fail(name + ": error " + std::to_string(ended->Number) + " at " + std::to_string(ended->Location) +
             " instead of " + std::to_string(expected.Error->Number) + " at " +
             std::to_string(expected.Error->Location));
    }
    const std::string report =
        ended ? "Error " + std::to_string(ended->Number) + " at pgm-ctr: " + std::to_string(ended->Location) : "Done!";
    if (!ScreenShows(report)) Fail(name + ": the screen does not show " + report);
    if (ended && ScreenShows("Done!")) Fail(name + ": Done! after an error");
}

// The include file afterwards: the old bytes that must stay, then the new
// statements, evaluated. Empty when nothing was written at all.
std::string NewStatements(const OldInclude& old, const Expected& expected, const char* program) {
    const std::string include = ReadAll(Folder() / "fuzz.inc");
    if (expected.NothingWritten) {
        if (include != old.Bytes) Fail(std::string(program) + ": an include file nothing was written to changed");
        return {};
    }
    if (include.compare(0, old.Kept, old.Bytes, 0, old.Kept) != 0) {
        Fail(std::string(program) + ": the old content of the include file changed");
    }
    return include.substr(old.Kept);
}

Variables Evaluated(std::string_view statements, const char* program) {
    Variables variables;
    variables.Strings["t$"] = Preset;
    if (const std::string wrong = IncludeEvaluator::Evaluate(statements, variables); !wrong.empty()) {
        Fail(std::string(program) + ": the include file does not evaluate: " + wrong);
    }
    return variables;
}

void CheckClosingLines(std::string_view statements, const char* program) {
    if (statements.size() < 6 || statements.substr(statements.size() - 6) != "\r\n\r\n\r\n") {
        Fail(std::string(program) + ": the output does not end with two empty lines");
    }
}

void CheckQuorvel(const std::vector<std::string_view>& lines, std::string_view name, const OldInclude& old,
                  size_t sourceSize) {
    const std::string target = WithDollar(name);
    const std::optional<RunError> ended =
        RunProgram(Program::Quorvel, {(Folder() / "fuzz.ans").string(), (Folder() / "fuzz.inc").string(),
                                      std::string(name)});
    const Expected expected = ForQuorvel(lines);
    CheckEnding(ended, expected, "quorvel");
    if (ScreenShows("ANSI/ASCII file is too large!") != (sourceSize > MaxStringLength)) {
        Fail("quorvel: the size warning is not shown exactly when the source is too large");
    }
    const std::string statements = NewStatements(old, expected, "quorvel");
    const Variables variables = Evaluated(statements, "quorvel");
    const std::string rebuilt = Text(lines, expected.LinesWritten);
    if (variables.Strings.at("t$") != rebuilt) Fail("quorvel: t$ is not the source text");
    if (ended) {
        if (target != "t$" && variables.Strings.count(target) != 0) Fail("quorvel: the name assigned after an error");
        return;
    }
    if (variables.Strings.count(target) == 0 || variables.Strings.at(target) != rebuilt) {
        Fail("quorvel: " + target + " is not the source text");
    }
    CheckClosingLines(statements, "quorvel");
}

void CheckQuorvel2(const std::vector<std::string_view>& lines, std::string_view name, const OldInclude& old) {
    const std::string target = WithDollar(name);
    const std::optional<RunError> ended =
        RunProgram(Program::Quorvel2, {(Folder() / "fuzz.ans").string(), (Folder() / "fuzz.inc").string(),
                                       std::string(name)});
    const Expected expected = ForQuorvel2(lines, target);
    CheckEnding(ended, expected, "quorvel2");
    const std::string statements = NewStatements(old, expected, "quorvel2");
    if (expected.NothingWritten) return;
    const Variables variables = Evaluated(statements, "quorvel2");
    if (variables.Arrays.size() != 1 || variables.Arrays.count(target) == 0) Fail("quorvel2: not one array, " + target);
    const auto& elements = variables.Arrays.at(target);
    if (elements.size() != lines.size() + 1) Fail("quorvel2: the bound is not the number of lines");
    if (elements[0]) Fail("quorvel2: element 0 assigned");
    for (size_t i = 1; i < elements.size(); ++i) {
        if (i <= expected.LinesWritten) {
            if (!elements[i] || *elements[i] != std::string(lines[i - 1]) + std::string(CrLf)) {
                Fail("quorvel2: element " + std::to_string(i) + " is not line " + std::to_string(i));
            }
        } else if (elements[i]) {
            Fail("quorvel2: element " + std::to_string(i) + " assigned after the error");
        }
    }
    if (!ended) CheckClosingLines(statements, "quorvel2");
}

void PrepareInclude(const OldInclude& old) {
    std::filesystem::remove(Folder() / "fuzz.inc");
    if (!old.Bytes.empty()) WriteAll(Folder() / "fuzz.inc", old.Bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view name = Names[data[0] & 3];
    const OldInclude& old = OldIncludes[(data[0] >> 2) & 3];
    const size_t repeats = data[1] < 240 ? 1 : size_t{1} << (data[1] - 239);
    const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string source;
    for (size_t i = 0; i < repeats && source.size() < MaxSource; ++i) source.append(body);
    if (source.size() > MaxSource) source.resize(MaxSource);
    WriteAll(Folder() / "fuzz.ans", source);

    const std::vector<std::string_view> lines = SourceLines(source);
    PrepareInclude(old);
    CheckQuorvel(lines, name, old, source.size());
    PrepareInclude(old);
    CheckQuorvel2(lines, name, old);
    return 0;
}
