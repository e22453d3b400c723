/*
 * Turns rows of PC text cells into UTF-8 text, with SGR colour sequences on request. A length
 * without the trailing blanks is found first, then that many cells are appended to the caller's
 * string.
 */
#include "platform/text_rows.h"

#include <charconv>

#include "platform/cp437.h"

namespace TextRows {
namespace {

using Display::Cell;

// SGR colour numbers (after 30, 40 or 90) of the PC's colours 0 to 7.
constexpr int SgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsBlankCode(uint8_t code) { return code == ' ' || code == 0 || code == 255; }

}  // namespace

void AppendNumber(std::string& out, int number) {
    // The longest 32-bit int takes 11 characters, sign included, so the conversion always fits.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

void AppendColours(std::string& out, uint8_t attribute) {
    const int foreground = attribute & 0x0F;
    out.append((attribute & 0x80) ? "\x1b[0;5;" : "\x1b[0;");
    // Attribute 0x1E gives 93 (90 + 3) here and 44 (40 + 4) below; the leading 0 ends an earlier
    // blink.
    AppendNumber(out, (foreground < 8 ? 30 : 90) + SgrColour[foreground & 7]);
    out.push_back(';');
    AppendNumber(out, 40 + SgrColour[(attribute >> 4) & 7]);
    out.push_back('m');
}

int TrimmedLength(const Cell* row, int columns) {
    int length = columns;
    while (length > 0 && IsBlankCode(row[length - 1].Character)) --length;
    return length;
}

// Unlike TrimmedLength, stops at a trailing blank with a background colour, since that shows.
int VisibleLength(const Cell* row, int columns) {
    int length = columns;
    while (length > 0 && IsBlankCode(row[length - 1].Character) && (row[length - 1].Attribute & 0x70) == 0) --length;
    return length;
}

void AppendCells(std::string& out, const Cell* row, int length, bool colours) {
    // No attribute equals -1, so the first cell always writes its colours.
    int attribute = -1;
    for (int i = 0; i < length; ++i) {
        if (colours && row[i].Attribute != attribute) {
            attribute = row[i].Attribute;
            AppendColours(out, row[i].Attribute);
        }
        out.append(Cp437::GlyphUtf8(row[i].Character));
    }
    if (colours) out.append(ResetColours);
}

}  // namespace TextRows

namespace Display {

std::string RowAsText(const Cell* row, int columns, bool colours) {
    std::string text;
    TextRows::AppendCells(text, row, TextRows::TrimmedLength(row, columns), colours);
    return text;
}

}  // namespace Display
