// ANSI-art-like sources for the benchmarks, made from a fixed seed so that
// every run measures the same bytes.
//
// Lines of 80 to 400 bytes, CR LF included: colour sequences, cursor moves,
// runs of CP437 block characters (0xB0-0xB2, 0xDB-0xDF), words, blanks and
// now and then a double quote. No lone CR, no end-of-file mark (26) and no
// ESC outside a sequence, so every line of the source is one line of output.
#pragma once

#include <cstdint>
#include <string>

namespace AnsiArt {

inline constexpr size_t ShortestLine = 80;
inline constexpr size_t LongestLine = 400;

// Writes a source of exactly `bytes` bytes (at least ShortestLine).
void WriteSourceOfSize(const std::string& path, uint64_t bytes, uint64_t seed);
// Writes a source of exactly `lines` lines.
void WriteSourceOfLines(const std::string& path, uint64_t lines, uint64_t seed);
// Writes the source at `from` `times` over into `path`: a source larger
// than is worth making line by line, whose facts are those of `from`
// `times` over (every source ends in CR LF).
void WriteRepeated(const std::string& path, const std::string& from, unsigned times);

// What the converters' output size follows from.
struct SourceFacts {
    uint64_t Bytes = 0;
    uint64_t Lines = 0;   // every line ends in CR LF
    uint64_t Quotes = 0;  // double quotes, each grown by the quote rule
};
SourceFacts Examine(const std::string& path);
SourceFacts Times(const SourceFacts& facts, unsigned times);

std::string ReadWhole(const std::string& path);

}  // namespace AnsiArt
