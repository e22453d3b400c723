#include "converter/quote_rule.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/texts.h"

namespace QuoteRule {
namespace {

constexpr std::string_view QuoteReplacement = "\"+chr$(34)+\"";

[[noreturn]] void RaiseTooLong() { RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::QuotedLineTooLong); }

// Which of the 16 bytes at `from` are a CR or a double quote, a bit each,
// the first byte's lowest.
#if defined(__SSE2__)
unsigned StopBits(const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#else
unsigned StopBits(const char* from) {
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i) bits |= static_cast<unsigned>(from[i] == '\r' || from[i] == '"') << i;
    return bits;
}
#endif

}  // namespace

QuotedPiece QuoteToLineEnd(char* out, const char* from, const char* limit) {
    // Sixteen bytes at a time are copied whole, then the output goes on
    // right after the last of them that belongs to it.
    const char* const full = out + MaxStringLength;
    for (;;) {
        std::memcpy(out, from, 16);
        const unsigned bits = StopBits(from);
        const size_t step = bits == 0 ? 16 : static_cast<size_t>(std::countr_zero(bits));
        const size_t left = static_cast<size_t>(limit - from);
        if (step >= left) return {limit, out + left};
        from += step;
        out += step;
        if (step == 16) {
            if (out > full) return {from, out};
            continue;
        }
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
