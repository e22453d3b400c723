#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "ansi/console.h"
#include "converter/banner.h"
#include "converter/converter.h"
#include "converter/path_rule.h"
#include "platform/files.h"

namespace ConverterSession {
namespace {

constexpr std::string_view SourcePrompt = "Full pathname to ANSI/ASCII file: ";
constexpr std::string_view IncludePrompt = "Full pathname to .INC file      : ";
constexpr std::string_view SourceMissing = "ANSI/ASCII file doesn't exist!";
constexpr std::string_view QuoteReplacement = "\"+chr$(34)+\"";

std::string Source;
std::string Include;
std::string Target;

}  // namespace

const std::string& SourcePath() { return Source; }
const std::string& IncludePath() { return Include; }
const std::string& TargetName() { return Target; }

void BeginRun() { Console::ClearWindow(); }

void AskAnswers(std::string_view thirdPrompt) {
    Source = Console::InputField(SourcePrompt);
    Include = Console::InputField(IncludePrompt);
    Target = Console::InputField(thirdPrompt);
}

void CheckSource() {
    if (HostFiles::OrdinaryFileExists(Source)) return;
    Console::PutText(SourceMissing);
    Console::NewLine();
    EndProgram(1);
}

void ApplyNameRule() {
    if (Target.empty() || Target.back() != '$') Target.push_back('$');
}

char* QuoteLineInto(char* out, std::string_view line) {
    // One pass over the line, a piece between quotes at a time; each piece
    // is measured before it is copied, so that `out` needs no more room
    // than the longest string.
    const char* from = line.data();
    const char* const end = from + line.size();
    size_t room = MaxStringLength;
    for (;;) {
        const char* quote = from == end ? nullptr : static_cast<const char*>(std::memchr(from, '"', end - from));
        const size_t before = static_cast<size_t>((quote ? quote : end) - from);
        const size_t piece = quote ? before + QuoteReplacement.size() : before;
        if (piece > room) RaiseRunError(15, ConverterStep::QuotedLineTooLong);
        room -= piece;
        out = Converter::CopyInto(out, std::string_view(from, before));
        if (!quote) return out;
        out = Converter::CopyInto(out, QuoteReplacement);
        from = quote + 1;
    }
}

std::string QuoteLine(std::string_view line) {
    const size_t quotes = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    const size_t length = line.size() + quotes * (QuoteReplacement.size() - 1);
    if (length > MaxStringLength) RaiseRunError(15, ConverterStep::QuotedLineTooLong);
    std::string quoted(length, '\0');
    QuoteLineInto(quoted.data(), line);
    return quoted;
}

namespace {

#if defined(__x86_64__)

// The next line quoted at `out` in one pass over the unread bytes, 32 at a
// time: each 32 are stored whole, and the quoted line goes on after the
// part of them that belongs to it. Stops at the first CR; a quote becomes
// its replacement. Null, with nothing consumed, when no CR ends the line
// within the unread bytes or the quoted line grows too long: the ordinary
// path then reads the line and raises what it must. Every store begins at
// or before out + MaxStringLength.
__attribute__((target("avx2"))) char* QuoteUnreadLineInto(char* out) {
    constexpr size_t Step = 32;
    alignas(Step) static constexpr char Replacement[Step] = {'"', '+', 'c', 'h', 'r', '$', '(', '3', '4', ')', '+', '"'};
    static_assert(QuoteReplacement.size() == 12 && LineSlack >= Step);
    const std::string_view unread = SourceReader::UnreadBytes();
    if (unread.empty()) return nullptr;
    const char* const lineStart = unread.data();
    const char* const end = lineStart + unread.size();
    const char* from = lineStart;
    char* const limit = out + MaxStringLength;
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i replacement = _mm256_load_si256(reinterpret_cast<const __m256i*>(Replacement));
    for (;;) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
        const size_t left = static_cast<size_t>(end - from);
        uint32_t stops = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, carriageReturn)));
        uint32_t quotes = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, quote)));
        if (left < Step) {
            const uint32_t unreadOnly = (uint32_t{1} << left) - 1;
            stops &= unreadOnly;
            quotes &= unreadOnly;
        }
        if ((stops | quotes) == 0) {
            if (left <= Step) return nullptr;
            from += Step;
            out += Step;
        } else if (const unsigned before = static_cast<unsigned>(std::countr_zero(stops | quotes));
                   (quotes >> before) & 1) {
            out += before;
            from += before + 1;
            if (out + QuoteReplacement.size() > limit) return nullptr;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), replacement);
            out += QuoteReplacement.size();
        } else {
            out += before;
            if (out > limit) return nullptr;
            SourceReader::TakeLine(static_cast<size_t>(from + before - lineStart));
            return out;
        }
        if (out > limit) return nullptr;
    }
}

// The one pass needs AVX2; without it every line takes the ordinary path.
bool CanQuoteUnreadLines() {
    static const bool can = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return can;
}

#endif

}  // namespace

char* QuoteNextLineInto(char* out) {
#if defined(__x86_64__)
    if (CanQuoteUnreadLines()) {
        if (char* const end = QuoteUnreadLineInto(out)) return end;
    }
#endif
    return QuoteLineInto(out, SourceReader::ReadLine());
}

void FinishRun() {
    IncludeWriter::WriteLine("");
    IncludeWriter::WriteLine("");
    // A failure to store the lines must be reported instead of the closing
    // message, never after it.
    IncludeWriter::Complete();
    // The closing message: its one place in the run.
    ShowClosingMessage();
    SourceReader::Close();
    IncludeWriter::Close();
    EndProgram(0);
}

}  // namespace ConverterSession

namespace Converter {

void RefuseUnopenablePath(std::string_view path, int16_t location) {
    if (path.empty() || path.find_first_of("*?") != std::string_view::npos) RaiseRunError(64, location);
}

}  // namespace Converter

void EndProgram(int status) {
    Console::Finish();
    std::exit(status);
}

void ReportFatalErrorAndEnd(const RunError& raised) {
    // A chunk still being written was handed to the file before the
    // failure raised: when the file refused it, that came first.
    RunError error = raised;
    if (const int failure = IncludeWriter::SettleWriting()) {
        error = RunError{static_cast<int16_t>(failure), ConverterStep::WriteInclude};
    }
    ShowFatalErrorReport(error);
    SourceReader::Close();
    IncludeWriter::Close();
    EndProgram(error.Number);
}
