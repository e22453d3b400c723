// What the tests read back from the memory console.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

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
