#include "bench/ansi_art.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace AnsiArt {
namespace {

constexpr size_t FlushAt = 4 << 20;
constexpr std::string_view LineEnd = "\r\n";
constexpr std::array<char, 8> Blocks = {'\xB0', '\xB1', '\xB2', '\xDB', '\xDC', '\xDD', '\xDE', '\xDF'};
// Must stay free of double quotes and CRs: the share of quotes is set in Piece alone, and Examine
// takes each CR for a line.
constexpr std::string_view WordCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:!-()";

uint64_t State = 0;

// splitmix64: small, fast, and the same numbers on every machine.
uint64_t NextRandom() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number from `low` to `high`, both included.
unsigned Between(unsigned low, unsigned high) {
    // The remainder runs from 0 to high - low, so 30 and 37 give 30 plus 0 to 7. `low` must not
    // exceed `high`, and the full unsigned range is excluded because the divisor would wrap to 0.
    return low + static_cast<unsigned>(NextRandom() % (high - low + 1));
}

std::string ColourSequence() {
    // Both colours are drawn before the form is chosen, so each call takes three numbers even when
    // it returns the plain reset.
    const std::string foreground = std::to_string(Between(30, 37));
    const std::string background = std::to_string(Between(40, 47));
    switch (Between(0, 4)) {
    case 0: return "\x1b[0m";
    case 1: return "\x1b[" + foreground + "m";
    case 2: return "\x1b[1;" + foreground + "m";
    case 3: return "\x1b[" + background + "m";
    default: return "\x1b[0;1;" + foreground + ";" + background + "m";
    }
}

std::string CursorSequence() {
    switch (Between(0, 6)) {
    case 0: return "\x1b[" + std::to_string(Between(1, 20)) + "C";
    case 1: return "\x1b[" + std::to_string(Between(1, 10)) + "D";
    case 2: return "\x1b[A";
    case 3: return "\x1b[B";
    case 4: return "\x1b[" + std::to_string(Between(1, 25)) + ";" + std::to_string(Between(1, 80)) + "H";
    case 5: return Between(0, 1) ? "\x1b[s" : "\x1b[u";
    default: return "\x1b[K";
    }
}

std::string Word() {
    std::string word(Between(2, 9), ' ');
    for (char& c : word) c = WordCharacters[Between(0, WordCharacters.size() - 1)];
    return word;
}

std::string Piece() {
    // Out of 100 pieces, on average 12 are colours, 5 cursor sequences, 2 quotes, 41 block runs,
    // 20 blanks and 20 words. None is empty, which is what lets the loop in AppendLine end.
    const unsigned kind = Between(0, 99);
    if (kind < 12) return ColourSequence();
    if (kind < 17) return CursorSequence();
    if (kind < 19) return "\"";
    if (kind < 60) return std::string(Between(1, 12), Blocks[Between(0, Blocks.size() - 1)]);
    if (kind < 80) return std::string(Between(1, 8), ' ');
    return Word();
}

// One line of `length` bytes, CR LF included. Pieces that would not fit are
// replaced by block characters, so a sequence is never cut.
void AppendLine(std::string& out, size_t length, bool first) {
    // An unsigned count, so `length` must cover CR LF and, on the first line, the 8 bytes of the
    // opening. An 80-byte first line leaves 70 bytes for pieces.
    size_t left = length - LineEnd.size();
    if (first) {
        constexpr std::string_view Opening = "\x1b[0m\x1b[2J";
        out += Opening;
        left -= Opening.size();
    }
    while (left > 0) {
        std::string piece = Piece();
        // With 3 bytes left, a 5-byte colour sequence becomes three blocks, and the count lands
        // exactly on 0.
        if (piece.size() > left) piece.assign(left, Blocks[0]);
        out += piece;
        left -= piece.size();
    }
    out += LineEnd;
}

// Random CP437 text: any byte from the blank up, so no control character
// (no CR, LF, ESC or mark 26), and now and then a double quote.
void AppendShortLine(std::string& out, size_t length) {
    for (size_t i = LineEnd.size(); i < length; ++i) out += static_cast<char>(Between(0x20, 0xFF));
    out += LineEnd;
}

void AppendLineOf(Kind kind, std::string& out, size_t length, bool first) {
    if (kind == Kind::ShortLines) {
        AppendShortLine(out, length);
    } else {
        AppendLine(out, length, first);
    }
}

struct LineLengths {
    size_t Shortest;
    size_t Longest;
};

LineLengths LengthsOf(Kind kind) {
    if (kind == Kind::ShortLines) return {ShortestShortLine, LongestShortLine};
    return {ShortestLine, LongestLine};
}

size_t RandomLineLength(const LineLengths& lengths) { return Between(lengths.Shortest, lengths.Longest); }

// Gathers lines in memory and writes them in blocks of about 4 MiB. Destruction does not write
// what is pending, so a writer has to end with Flush.
class Output {
public:
    explicit Output(const std::string& path) : File(path, std::ios::binary | std::ios::trunc) {
        if (!File) throw std::runtime_error("cannot create " + path);
        // The size is checked after each line, so the buffer passes the threshold by less than one
        // longest line and need not grow.
        Pending.reserve(FlushAt + LongestLine);
    }
    std::string& Buffer() { return Pending; }
    void FlushIfFull() {
        if (Pending.size() >= FlushAt) Flush();
    }
    void Flush() {
        File.write(Pending.data(), static_cast<std::streamsize>(Pending.size()));
        if (!File) throw std::runtime_error("cannot write a benchmark source");
        Pending.clear();
    }

private:
    std::ofstream File;
    std::string Pending;
};

}  // namespace

void WriteSourceOfSize(Kind kind, const std::string& path, uint64_t bytes, uint64_t seed) {
    const LineLengths lengths = LengthsOf(kind);
    if (bytes < lengths.Shortest) throw std::invalid_argument("source too small");
    State = seed;
    Output output(path);
    uint64_t left = bytes;
    for (bool first = true; left > 0; first = false) {
        // The last lines are sized so that the source ends exactly at `bytes`
        // and no line is shorter than the shortest.
        size_t length = left <= lengths.Longest ? left : RandomLineLength(lengths);
        if (left > lengths.Longest && left - length < lengths.Shortest) length = left - lengths.Shortest;
        AppendLineOf(kind, output.Buffer(), length, first);
        left -= length;
        output.FlushIfFull();
    }
    output.Flush();
}

void WriteSourceOfLines(Kind kind, const std::string& path, uint64_t lines, uint64_t seed) {
    const LineLengths lengths = LengthsOf(kind);
    State = seed;
    Output output(path);
    for (uint64_t i = 0; i < lines; ++i) {
        AppendLineOf(kind, output.Buffer(), RandomLineLength(lengths), i == 0);
        output.FlushIfFull();
    }
    output.Flush();
}

void WriteRepeated(const std::string& path, const std::string& from, unsigned times) {
    // Read in full before the output is opened, because opening truncates it.
    const std::string text = ReadWhole(from);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot create " + path);
    for (unsigned i = 0; i < times; ++i) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing writes out what the stream still buffers, so the check after it also catches a
    // failure there.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

SourceFacts Examine(const std::string& path) {
    const std::string text = ReadWhole(path);
    SourceFacts facts;
    facts.Bytes = text.size();
    facts.Lines = static_cast<uint64_t>(std::count(text.begin(), text.end(), '\r'));
    facts.Quotes = static_cast<uint64_t>(std::count(text.begin(), text.end(), '"'));
    return facts;
}

SourceFacts Times(const SourceFacts& facts, unsigned times) {
    return {facts.Bytes * times, facts.Lines * times, facts.Quotes * times};
}

std::string ReadWhole(const std::string& path) {
    // Opened at the end so that the position is the file's size; the read then starts again from
    // the front and fails if it comes up short.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::string text(static_cast<size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file) throw std::runtime_error("cannot read " + path);
    return text;
}

}  // namespace AnsiArt
