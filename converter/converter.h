// What both converters share: the session of one run (its start, the three
// questions, the existence check, the name rule, its end), the source file
// read as lines, the include file written as lines, and the quote rule.
//
// Each program has one session, one SourceReader and one IncludeWriter, so
// all three are modules with state of their own. A run calls, in order:
// BeginRun, AskAnswers, CheckSource, ApplyNameRule, its generator (which
// opens the source, then the include file), FinishRun. Every failure raises
// RunError; the program's top level hands it to ReportFatalErrorAndEnd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ansi/run_error.h"

inline constexpr std::string_view CRLF = "\r\n";

// The longest text the system holds; a longer one is error 15.
inline constexpr size_t MaxStringLength = 32750;

// A line quoted straight from the source is moved 32 bytes at a time: up to
// this many bytes past its end are read, and written past the end of the
// quoted line.
inline constexpr size_t LineSlack = 32;

// The steps of the front end that can fail, as "at pgm-ctr:" shows them.
namespace ConverterStep {
inline constexpr int16_t OpenSource = 201;
inline constexpr int16_t MeasureSource = 202;
inline constexpr int16_t ReadSource = 203;
inline constexpr int16_t ReadPastSourceEnd = 204;
inline constexpr int16_t SourceLineTooLong = 205;
inline constexpr int16_t OpenInclude = 211;
inline constexpr int16_t LockInclude = 212;
inline constexpr int16_t IncludeIsSource = 213;
inline constexpr int16_t FindIncludeEnd = 214;
inline constexpr int16_t IncludeLineTooLong = 215;
inline constexpr int16_t WriteInclude = 216;
inline constexpr int16_t CutOldIncludeBytes = 217;
inline constexpr int16_t QuotedLineTooLong = 221;
}  // namespace ConverterStep

namespace ConverterSession {

// The answers, as typed: first field only, case kept. TargetName ends in
// "$" once the name rule has been applied.
const std::string& SourcePath();
const std::string& IncludePath();
const std::string& TargetName();

// Clears the screen; the cursor waits at the top left.
void BeginRun();
// The two path questions, then the program's own third question.
void AskAnswers(std::string_view thirdPrompt);
// Returns only when SourcePath names an ordinary file; otherwise says so
// and ends the program with status 1, before any file is opened.
void CheckSource();
void ApplyNameRule();

// The line with every double quote rewritten as "+chr$(34)+", so that
// between two double quotes it rebuilds the line; 15 when the result would
// be longer than MaxStringLength.
std::string QuoteLine(std::string_view line);
// The same, written at `out`, which has room for MaxStringLength bytes;
// returns the end of what it wrote. A generator quotes each line straight
// into the include line it builds. Nothing is written beyond the longest
// string: the 15 is raised first.
char* QuoteLineInto(char* out, std::string_view line);
// QuoteLineInto(out, SourceReader::ReadLine()), errors and all, in one pass
// over the line while it lies in the bytes already read. `out` has room for
// MaxStringLength + LineSlack bytes.
char* QuoteNextLineInto(char* out);

// The two empty lines, every line safely in the include file, the closing
// message, every file closed, the end of the program with status 0.
[[noreturn]] void FinishRun();

}  // namespace ConverterSession

// The source file as lines. A line ends at CR (a directly following LF is
// consumed with it), before the end-of-file mark 26, which is never
// consumed, or at the end of the file. A lone LF, NUL and every other byte
// stay in the line.
namespace SourceReader {

// The source is read in blocks of this size, a few blocks ahead of the
// lines being taken from it, beside the reader.
inline constexpr size_t BlockSize = 256 * 1024;

// 64 for an empty path or one with a wildcard, before the host is asked.
void Open(std::string_view path);
bool IsOpen();
// The file's length in bytes.
int64_t Length();
// True when no byte is left or the next one is the mark 26; consumes
// nothing a later ReadLine would return.
bool AtEnd();
// The next line without its line end: 62 at the end, 15 when longer than
// MaxStringLength. The view stays valid until the next call to the reader.
std::string_view ReadLine();
// The unread bytes of the block in hand, up to the mark or the last byte
// read, for taking the next line without a copy; empty when the next line
// must come through ReadLine. LineSlack readable bytes follow them.
std::string_view UnreadBytes();
// Consumes the next line, with its line end, as ReadLine would: the first
// `length` unread bytes, which a CR follows among them.
void TakeLine(size_t length);
void Close();

}  // namespace SourceReader

// The include file, appended to as lines ended by CR LF. The new lines
// start at the first mark 26 within the file's last 256 bytes, or at its
// end; the file is locked while open, may not be the open source, and once
// closed ends where the new lines end. Lines are collected in a buffer and
// reach the file in chunks as it fills, each written beside the writer
// while the next is collected, and at Complete or Close; a write the disk
// cannot take is 61, and the file then keeps only the lines stored whole.
namespace IncludeWriter {

// The file is written in chunks of this size, each ending at a multiple of
// it in the file, so a chunk may end inside a line.
inline constexpr size_t BufferSize = 256 * 1024;
// The most room a line built in place may ask for: the longest string with
// a statement's fixed text around it fits many times over.
inline constexpr size_t LineRoom = 2 * MaxStringLength;

// Opens or creates the file; the source must already be open. 64 for an
// empty path or one with a wildcard, before the host is asked.
void Open(std::string_view path);
bool IsOpen();
void WriteLine(std::string_view text);
// A line built in place, with no copy of its own: BeginLine gives room for
// `room` bytes after the lines written so far (15 when more than
// LineRoom), EndLine makes the first `length` of them the next line, as
// WriteLine would. Until EndLine the bytes are no line of the file: a
// failure in between leaves nothing of them, and the next BeginLine starts
// afresh.
char* BeginLine(size_t room);
void EndLine(size_t length);
// Waits for a chunk still being written: 0, or the error number of the
// write when the file could not take it all (the file then keeps the
// whole lines before it, as after any failed write). A failure raised
// meanwhile by anything else came after that write.
int SettleWriting();
// Every line written so far is in the file, and old bytes beyond the new
// lines are cut off; raises when the file cannot take them.
void Complete();
// Does what Complete does where it still can, then releases the file;
// never raises, so that it can follow any failure.
void Close();

}  // namespace IncludeWriter

namespace Converter {

// Copies `text` to `out` and returns the end of the copy: how a generator
// puts its fixed texts around a quoted line.
inline char* CopyInto(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace Converter

// Ends the program: the console's last drawing, then the exit status.
[[noreturn]] void EndProgram(int status);

// The top level's answer to a RunError: the fatal error report, every open
// file closed (the include file keeping every line written), and the end
// with the error number as the exit status.
[[noreturn]] void ReportFatalErrorAndEnd(const RunError& error);
