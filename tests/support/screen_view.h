// What the tests read back from the memory console.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ansi/console.h"

struct Position {
    int Row;
    int Column;
    friend bool operator==(Position, Position) = default;
    friend std::ostream& operator<<(std::ostream& out, Position p) {
        return out << "(" << p.Row << "," << p.Column << ")";
    }
};

inline Position Cursor() { return {Console::CursorRow(), Console::CursorColumn()}; }

// A screen row's characters, trailing blanks cut.
inline std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= Console::ScreenColumns(); ++column) {
        text.push_back(static_cast<char>(Console::CellAt(row, column).Character));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Sets the console's colours to a whole attribute byte.
inline void SetAttribute(uint8_t attribute) {
    Console::SetColor(static_cast<int16_t>((attribute & 0x0F) | (attribute & 0x80 ? 16 : 0)),
                      static_cast<int16_t>((attribute >> 4) & 7));
}

// Everything a run leaves that can be seen: the screen's cells, the rows
// that scrolled off its top (when the console keeps them), the cursor as
// reported and the colour that the next character gets.
struct Seen {
    std::vector<Console::Cell> Cells;
    std::vector<std::vector<Console::Cell>> Scrolled;
    uint64_t ScrolledCount;
    Position Cursor;
    uint8_t Attribute;
    friend bool operator==(const Seen&, const Seen&) = default;
};

inline Seen SeenNow() {
    Seen seen{{}, Console::ScrolledRows(), Console::ScrolledRowCount(), Cursor(), Console::TextAttribute()};
    for (int row = 1; row <= Console::ScreenRows(); ++row) {
        for (int column = 1; column <= Console::ScreenColumns(); ++column) {
            seen.Cells.push_back(Console::CellAt(row, column));
        }
    }
    return seen;
}

// Ends whatever the writer holds back so that it can be seen: '!' is
// neither a cursor control, a parameter character nor a final letter, so a
// pending sequence is broken off and shown, with the '!', as text; with
// nothing pending the '!' is shown alone. Two runs that held different
// sequences, or one and none, then show different things.
inline constexpr char Closing = '!';

// Whether the console holds a scroll back (the window's bottom-right cell
// was written by the last character of a text): a one-character text then
// scrolls before it is shown, where anywhere else it fits in the row. The
// probe writes that character, so it comes after the other checks.
inline bool ScrollIsHeldBack() {
    const uint64_t before = Console::ScrolledRowCount();
    Console::PutText(".");
    return Console::ScrolledRowCount() != before;
}
