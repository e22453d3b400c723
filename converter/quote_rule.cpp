#include "converter/quote_rule.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/texts.h"

namespace QuoteRule {
namespace {

constexpr std::string_view QuoteReplacement = "\"+chr$(34)+\"";

[[noreturn]] void RaiseTooLong() { RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::QuotedLineTooLong); }

// The bytes of a step: copied whole at a time, and which of them are a CR
// or a double quote, a bit each, the first byte's lowest.
constexpr size_t StepBytes = 32;
static_assert(ReadAhead >= StepBytes && WriteAhead >= StepBytes + QuoteReplacement.size());

#if defined(__SSE2__)
unsigned StopBits(const __m128i bytes) {
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

// Loaded once, into registers, and stored from there: a copy through memory
// would be loaded again, since the output might overlap the input.
uint32_t CopyStep(char* out, const char* from) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
    return StopBits(low) | StopBits(high) << 16;
}
#else
uint32_t CopyStep(char* out, const char* from) {
    uint32_t bits = 0;
    for (unsigned i = 0; i < StepBytes; ++i) bits |= static_cast<uint32_t>(from[i] == '\r' || from[i] == '"') << i;
    std::memcpy(out, from, StepBytes);
    return bits;
}
#endif

}  // namespace

QuotedPiece QuoteToLineEnd(char* out, const char* from, const char* limit) {
    // A step's bytes are copied whole, then the output goes on right after
    // the last of them that belongs to it. Most steps hold no stop at all.
    const char* const full = out + MaxStringLength;
    for (;;) {
        const uint32_t bits = CopyStep(out, from);
        const size_t left = static_cast<size_t>(limit - from);
        if (bits == 0 && left > StepBytes) {
            from += StepBytes;
            out += StepBytes;
            if (out > full) return {from, out};
            continue;
        }
        const size_t step = bits == 0 ? StepBytes : static_cast<size_t>(std::countr_zero(bits));
        if (step >= left) return {limit, out + left};
        from += step;
        out += step;
        if (*from == '\r') return {from, out};
        out = Converter::CopyInto(out, QuoteReplacement);
        ++from;
        if (out > full) return {from, out};
    }
}

char* QuoteLineInto(char* out, std::string_view line) {
    // A piece between quotes at a time: memchr and memcpy scan and move many
    // bytes a step, and each piece is measured against the room left before
    // it is copied.
    const char* from = line.data();
    const char* const end = from + line.size();
    size_t room = MaxStringLength;
    for (;;) {
        const char* quote = from == end ? nullptr : static_cast<const char*>(std::memchr(from, '"', end - from));
        const size_t before = static_cast<size_t>((quote ? quote : end) - from);
        const size_t piece = quote ? before + QuoteReplacement.size() : before;
        if (piece > room) RaiseTooLong();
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
    if (length > MaxStringLength) RaiseTooLong();
    std::string quoted(length, '\0');
    QuoteLineInto(quoted.data(), line);
    return quoted;
}

}  // namespace QuoteRule
