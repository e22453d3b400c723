#include "converter/quote_rule.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/texts.h"

namespace QuoteRule {
namespace {

constexpr std::string_view QuoteReplacement = IncludeGrammar::QuoteInString;

[[noreturn]] void RaiseTooLong() { RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::QuotedLineTooLong); }

#if defined(__SSE2__)
// A step of 64 bytes: loaded once, into registers, and stored whole at
// `out`; which of them are a CR or a double quote, a bit each, the first
// byte's lowest.
constexpr size_t StepBytes = 64;

unsigned StopBits(const __m128i bytes) {
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

uint64_t CopyStep(char* out, const char* from) {
    uint64_t bits = 0;
    for (size_t i = 0; i < StepBytes; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
        bits |= uint64_t{StopBits(bytes)} << i;
    }
    return bits;
}
#endif

// The plain form with the room's end given: the fast form leaves it the
// last bytes, with what is left of the room.
QuotedPiece QuotePlainlyUpTo(char* out, char* const full, const char* from, const char* limit) {
    for (; from < limit && *from != '\r'; ++from) {
        if (*from == '"') {
            if (static_cast<size_t>(full - out) < QuoteReplacement.size()) break;
            out = Converter::CopyInto(out, QuoteReplacement);
        } else {
            if (out == full) break;
            *out++ = *from;
        }
    }
    return {from, out};
}

}  // namespace

QuotedPiece QuoteToLineEndPlainly(char* out, const char* from, const char* limit) {
    return QuotePlainlyUpTo(out, out + MaxStringLength, from, limit);
}

QuotedPiece QuoteToLineEnd(char* out, const char* from, const char* limit) {
    char* const full = out + MaxStringLength;
#if defined(__SSE2__)
    // Whole steps while a step's bytes lie before the limit and fit the
    // room: each is copied whole, then the output goes on right after the
    // last of its bytes that belongs to the line. Most steps hold no stop
    // at all. The last bytes before the limit or the room's end are left
    // to the plain form.
    while (static_cast<size_t>(limit - from) >= StepBytes && static_cast<size_t>(full - out) >= StepBytes) {
        const uint64_t bits = CopyStep(out, from);
        if (bits == 0) {
            from += StepBytes;
            out += StepBytes;
            continue;
        }
        const int step = std::countr_zero(bits);
        from += step;
        out += step;
        // Most lines end here, at their CR, with nothing left to do.
        if (*from == '\r') return {from, out};
        if (static_cast<size_t>(full - out) < QuoteReplacement.size()) break;
        out = Converter::CopyInto(out, QuoteReplacement);
        ++from;
    }
#endif
    return QuotePlainlyUpTo(out, full, from, limit);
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

}  // namespace QuoteRule
