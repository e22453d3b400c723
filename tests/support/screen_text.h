// What a test reads off the memory display.
#pragma once

#include <string>

#include "ansi/console.h"

// A screen row's character codes, trailing blanks cut.
inline std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= Console::ScreenColumns(); ++column) {
        text.push_back(static_cast<char>(Console::CellAt(row, column).Character));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}
