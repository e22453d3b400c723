#include "core/text_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "core/cp437.h"

namespace TextRows {
namespace {

// SGR colour numbers (after 30, 40 or 90) of the PC's colours 0 to 7.
constexpr int SgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsBlankCode(uint8_t code) { return code == ' ' || code == 0 || code == 255; }

// The SGR sequence of each attribute, stored whole: at most 12 bytes
// ("\x1b[0;5;97;47m"), in a word of 16.
struct ColoursWord {
    char Bytes[16];
    uint8_t Length;
};
// `ice`: bit 7 makes the background bright (SGR 100 to 107) instead of
// blinking.
constexpr std::array<ColoursWord, 256> MakeColoursWords(bool ice) {
    std::array<ColoursWord, 256> table{};
    for (size_t attribute = 0; attribute < table.size(); ++attribute) {
        ColoursWord& word = table[attribute];
        const auto put = [&word](char c) { word.Bytes[word.Length++] = c; };
        const bool bit7 = (attribute & 0x80) != 0;
        for (const char c : std::string_view(bit7 && !ice ? "\x1b[0;5;" : "\x1b[0;")) put(c);
        const int foreground = attribute & 0x0F;
        put(foreground < 8 ? '3' : '9');
        put(static_cast<char>('0' + SgrColour[foreground & 7]));
        put(';');
        if (bit7 && ice) {
            put('1');
            put('0');
        } else {
            put('4');
        }
        put(static_cast<char>('0' + SgrColour[(attribute >> 4) & 7]));
        put('m');
    }
    return table;
}
constexpr std::array<ColoursWord, 256> BlinkingWords = MakeColoursWords(false);
constexpr std::array<ColoursWord, 256> IceWords = MakeColoursWords(true);

// How bit 7 is shown; BlinkAsBrightBackground sets it.
struct ColoursRule {
    const std::array<ColoursWord, 256>* Words = &BlinkingWords;
    uint8_t BackgroundBits = 0x70;  // the bits of a background that is not black
};
ColoursRule Rule;
constexpr size_t LongestCell = sizeof(ColoursWord::Bytes) + sizeof(Cp437::GlyphWord);

// Four cells' characters are all 32 or 0, the common blanks, when OR with
// 32 makes each of them 32: the word of the four cells, with the
// characters in its even bytes (little-endian), tells at once.
bool FourSpacesOrZeros(const Cell* cells) {
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, Character) == 0);
    constexpr uint64_t Characters = 0x00FF00FF00FF00FFull;
    constexpr uint64_t Spaces = 0x0020002000200020ull;
    uint64_t word;
    std::memcpy(&word, cells, sizeof word);
    return ((word | Spaces) & Characters) == Spaces;
}

// A row's length without its trailing blanks.
int TrimmedLength(const Cell* row, int columns) {
    int length = columns;
    if constexpr (std::endian::native == std::endian::little) {
        while (length >= 4 && FourSpacesOrZeros(row + length - 4)) length -= 4;
    }
    while (length > 0 && IsBlankCode(row[length - 1].Character)) --length;
    return length;
}

// Without only those on black (with iCE colours, not on dark grey).
int VisibleLength(const Cell* row, int columns) {
    int length = columns;
    while (length > 0 && IsBlankCode(row[length - 1].Character) && (row[length - 1].Attribute & Rule.BackgroundBits) == 0) {
        --length;
    }
    return length;
}

// The room AppendCells makes for `length` cells: each glyph and colour
// change is stored as a whole word, whatever its length.
size_t CellsRoom(int length, bool colours) {
    return static_cast<size_t>(length) * (colours ? LongestCell : sizeof(Cp437::GlyphWord)) + ResetColours.size();
}

// The first `length` cells of a row; with `colours`, SGR sequences and a
// reset at the end. Every glyph and colour change is stored as a whole
// word from a table, into room made beforehand for the longest a row can
// be; the room left over is cut off at the end.
void AppendCells(std::string& out, const Cell* row, int length, bool colours) {
    const size_t start = out.size();
    const size_t room = CellsRoom(length, colours);
    out.resize(start + room);
    char* const first = out.data() + start;
    char* at = first;
    if (colours) {
        int attribute = -1;
        for (int i = 0; i < length; ++i) {
            if (row[i].Attribute != attribute) {
                attribute = row[i].Attribute;
                const ColoursWord& sgr = (*Rule.Words)[attribute];
                std::memcpy(at, sgr.Bytes, sizeof sgr.Bytes);
                at += sgr.Length;
            }
            const Cp437::GlyphWord& glyph = Cp437::GlyphUtf8Word(row[i].Character);
            std::memcpy(at, &glyph, sizeof glyph);
            at += glyph.Length;
        }
        std::memcpy(at, ResetColours.data(), ResetColours.size());
        at += ResetColours.size();
    } else {
        for (int i = 0; i < length; ++i) {
            const Cp437::GlyphWord& glyph = Cp437::GlyphUtf8Word(row[i].Character);
            std::memcpy(at, &glyph, sizeof glyph);
            at += glyph.Length;
        }
    }
    out.resize(start + static_cast<size_t>(at - first));
}

// How much of a row its text shows.
int TextLength(const Cell* row, int columns, bool colours) {
    return colours ? VisibleLength(row, columns) : TrimmedLength(row, columns);
}

}  // namespace

void AppendNumber(std::string& out, int number) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

void BlinkAsBrightBackground(bool ice) {
    Rule = ice ? ColoursRule{.Words = &IceWords, .BackgroundBits = 0xF0} : ColoursRule{};
}

void AppendColours(std::string& out, uint8_t attribute) {
    const ColoursWord& word = (*Rule.Words)[attribute];
    out.append(word.Bytes, word.Length);
}

void AppendRow(std::string& out, const Cell* row, int columns, bool colours) {
    AppendCells(out, row, TextLength(row, columns, colours), colours);
    out.push_back('\n');
}

size_t PlainScreenRoom(int columns, int rows) {
    if (rows <= 0) return 0;
    // The rows before the last at their longest, each with its line feed,
    // then the room the last is built in, or the last with its line feed.
    const size_t longestLine = static_cast<size_t>(columns) * Cp437::LongestGlyph + 1;
    return static_cast<size_t>(rows - 1) * longestLine + std::max(CellsRoom(columns, false), longestLine);
}

int ShownRows(const Cell* grid, int columns, int rows, bool colours) {
    while (rows > 0 && TextLength(grid + static_cast<size_t>(rows - 1) * columns, columns, colours) == 0) --rows;
    return rows;
}

}  // namespace TextRows
