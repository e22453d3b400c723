#include "ansi/writer_simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AnsiWriter {

ByteClasses ClassesOfPlainly(const char* bytes) {
    ByteClasses classes{0, 0};
    for (size_t i = 0; i < ClassedBytes; ++i) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        classes.BelowNeverSpecial |= uint64_t{c < FirstNeverSpecial} << i;
        classes.NotParameter |= uint64_t{!IsParameterCharacter(c)} << i;
    }
    return classes;
}

#if defined(__SSE2__)

namespace {

// The parameter characters of sixteen bytes, each as all ones: a digit is
// a byte whose distance above '0' is at most 9, and ';', '=' and '?' are
// the bytes that 0x06 added by OR makes '?' (besides '9', a digit).
__m128i Parameters(__m128i bytes) {
    const __m128i fromZero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
    const __m128i others = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x06)), _mm_set1_epi8('?'));
    return _mm_or_si128(digits, others);
}

// The bytes below FirstNeverSpecial, each as all ones: those that the
// unsigned minimum with the one below it leaves as they are.
__m128i BelowNeverSpecial(__m128i bytes) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(FirstNeverSpecial - 1)), bytes);
}

uint64_t Mask(__m128i flags) { return static_cast<uint16_t>(_mm_movemask_epi8(flags)); }

}  // namespace

ByteClasses ClassesOf(const char* bytes) {
    ByteClasses classes{0, 0};
    for (size_t i = 0; i < ClassedBytes; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        classes.BelowNeverSpecial |= Mask(BelowNeverSpecial(sixteen)) << i;
        classes.NotParameter |= (~Mask(Parameters(sixteen)) & 0xFFFF) << i;
    }
    return classes;
}

#else

ByteClasses ClassesOf(const char* bytes) { return ClassesOfPlainly(bytes); }

#endif

}  // namespace AnsiWriter
