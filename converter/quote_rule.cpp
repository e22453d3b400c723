#include "converter/quote_rule.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "converter/texts.h"

namespace QuoteRule {
namespace {

constexpr std::string_view QuoteReplacement = "\"+chr$(34)+\"";

[[noreturn]] void RaiseTooLong() { RaiseRunError(ErrorNumber::StringTooLong, PgmCtr::QuotedLineTooLong); }

// The quoted line from `from` on, at `out`, a piece between quotes at a
// time; each piece is measured against the room left before it is copied.
char* QuotePiecesInto(char* out, const char* from, const char* end, size_t room) {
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

#if defined(__x86_64__)

// The same, 64 bytes of the line at a time: each 64 are stored whole, and
// the quoted line goes on after the part of them that belongs to it (the
// rest is always written over, as the quoted line is never shorter than
// what is left of the line). The last bytes, and a line that reaches the
// end of the room, take the piece-by-piece path, which also raises.
__attribute__((target("avx2"))) char* QuoteWideInto(char* out, std::string_view line) {
    constexpr size_t Step = 64;
    const char* from = line.data();
    const char* const end = from + line.size();
    char* const limit = out + MaxStringLength;
    const __m256i quote = _mm256_set1_epi8('"');
    while (static_cast<size_t>(end - from) >= Step && static_cast<size_t>(limit - out) >= Step) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), high);
        const uint64_t quotes = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, quote))) |
                                uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, quote)))}
                                    << 32;
        if (quotes == 0) {
            from += Step;
            out += Step;
            continue;
        }
        const auto before = static_cast<size_t>(std::countr_zero(quotes));
        if (static_cast<size_t>(limit - out) < before + QuoteReplacement.size()) break;
        out = Converter::CopyInto(out + before, QuoteReplacement);
        from += before + 1;
    }
    return QuotePiecesInto(out, from, end, static_cast<size_t>(limit - out));
}

bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

#endif

}  // namespace

char* QuoteLineInto(char* out, std::string_view line) {
#if defined(__x86_64__)
    if (HasAvx2()) return QuoteWideInto(out, line);
#endif
    return QuotePiecesInto(out, line.data(), line.data() + line.size(), MaxStringLength);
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
