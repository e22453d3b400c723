// The benchmarks' made sources, from a fixed seed so that every run
// measures the same bytes. Two kinds:
//
// - ANSI-art-like lines of 80 to 400 bytes, CR LF included: colour
//   sequences, cursor moves, runs of CP437 block characters (0xB0-0xB2,
//   0xDB-0xDF), words, blanks and now and then a double quote;
// - short lines of text: 0 to 79 random CP437 characters from the blank
//   up (a double quote among them now and then), then CR LF.
//
// No lone CR, no end-of-file mark (26) and no ESC outside a sequence, so
// every line of the source is one line of output.
#pragma once

#include <cstdint>
#include <string>

namespace AnsiArt {

enum class Kind { Art, ShortLines };

// Line lengths, CR LF included.
inline constexpr size_t ShortestLine = 80;
inline constexpr size_t LongestLine = 400;
inline constexpr size_t ShortestShortLine = 2;
inline constexpr size_t LongestShortLine = 81;

// Writes a source of exactly `bytes` bytes (at least its kind's shortest
// line).
void WriteSourceOfSize(Kind kind, const std::string& path, uint64_t bytes, uint64_t seed);
// Writes a source of exactly `lines` lines.
void WriteSourceOfLines(Kind kind, const std::string& path, uint64_t lines, uint64_t seed);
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
