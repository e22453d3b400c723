// The executor half of the ANSI writer: cursor position and movement, save
// and restore, clearing, erasing to the end of the row, and colours.
//
// Every position asked of the console lies inside the window and every
// colour within the console's ranges, so the console's fatal errors never
// come from here. Numbers saturate at 32767 as they are read and targets are
// computed in int, so no huge number wraps round into a valid one.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"

namespace AnsiWriter {
namespace {

using Console::TextWindow;

constexpr int MaxValue = 32767;

// The position "s" saved for "u"; none yet is 0, 0, which no window holds.
struct SavedPosition {
    int16_t Row = 0;
    int16_t Column = 0;
};
SavedPosition Saved;

// The number spelled by the text's leading digits, 0 when there are none;
// whatever follows them is ignored.
int ValueOf(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > MaxValue) value = MaxValue;
    }
    return value;
}

bool InsideWindow(int row, int column, const TextWindow& window) {
    return row >= window.Top && row <= window.Bottom && column >= window.Left && column <= window.Right;
}

// "H" and "f". Without a ';' the column is the row: 10H is row 10, column 10.
void CursorPosition(std::string_view parameters, const TextWindow& window) {
    const int row = ValueOf(parameters);
    const size_t semicolon = parameters.find(';');
    const int column = semicolon == std::string_view::npos ? row : ValueOf(parameters.substr(semicolon + 1));
    if (InsideWindow(row, column, window)) {
        Console::MoveCursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
    }
}

enum class Axis { Row, Column };

struct Movement {
    Axis Along;
    int Direction;  // -1 towards the lower bound, +1 towards the upper
};

// "A", "B", "C", "D". A count of value 0 still moves one cell, unless it is
// spelled as the single digit "0".
void MoveBy(std::string_view count, Movement movement, const TextWindow& window) {
    const bool rows = movement.Along == Axis::Row;
    const int lower = rows ? window.Top : window.Left;
    const int upper = rows ? window.Bottom : window.Right;
    const int current = rows ? Console::CursorRow() : Console::CursorColumn();
    int target = current + movement.Direction * ValueOf(count);
    if (target == current) {
        const bool roomToMove = movement.Direction < 0 ? current > lower : current < upper;
        if (roomToMove) target = current + movement.Direction;
    }
    if (target < lower) target = lower;
    if (target > upper) target = upper;
    if (count == "0") target = current;
    const auto to = static_cast<int16_t>(target);
    if (rows) {
        Console::MoveCursor(to, Console::Omitted);
    } else {
        Console::MoveCursor(Console::Omitted, to);
    }
}

void SavePosition() {
    Saved = SavedPosition{Console::CursorRow(), Console::CursorColumn()};
}

void RestorePosition(const TextWindow& window) {
    if (InsideWindow(Saved.Row, Saved.Column, window)) Console::MoveCursor(Saved.Row, Saved.Column);
}

constexpr std::array<char, 255> Blanks = [] {
    std::array<char, 255> blanks{};
    blanks.fill(' ');
    return blanks;
}();

// "K": the run of blanks ends exactly in the window's last column, so it
// always fits the rest of the row.
void EraseToEndOfRow(const TextWindow& window) {
    const int16_t row = Console::CursorRow();
    const int16_t column = Console::CursorColumn();
    const int length = window.Right - column + 1;
    if (length > 0) Console::PutText(std::string_view(Blanks.data(), static_cast<size_t>(length)));
    Console::MoveCursor(row, column);
}

struct AnsiColour {
    int16_t Normal;
    int16_t Bright;
    int16_t Background;
};

// The ANSI colour order (black, red, green, yellow, blue, magenta, cyan,
// white) in the PC's colour numbers.
constexpr std::array<AnsiColour, 8> ColourTable = {{
    {0, 8, 0},
    {4, 12, 4},
    {2, 10, 2},
    {6, 14, 6},
    {1, 9, 1},
    {5, 13, 5},
    {3, 11, 3},
    {7, 15, 7},
}};

// The attribute after one code, from the one before: what the console's
// SetColor makes of the colour the code asks for. The foreground the codes
// 1, 5 and 30 to 37 go by is the current one without the blink bit, so that
// bold and a colour give a bright colour in either order; setting a
// foreground below 16 clears the blink bit, and 16 up sets it.
constexpr uint8_t AfterColourCode(uint8_t attribute, int code) {
    const int f = attribute & 0x0F;
    const auto withForeground = [attribute](int colour) {
        return static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | (colour >= 16 ? 0x80 : 0));
    };
    if (code == 0) return 0x07;  // SetColor(7, 0)
    if (code == 1) return f < 8 ? withForeground(f + 8) : attribute;
    if (code == 5) return withForeground(f + 16);
    if (code >= 30 && code <= 37) {
        const AnsiColour& colour = ColourTable[code - 30];
        return withForeground(f < 8 ? colour.Normal : colour.Bright);
    }
    if (code >= 40 && code <= 47) {
        return static_cast<uint8_t>((attribute & 0x8F) | ((ColourTable[code - 40].Background & 0x07) << 4));
    }
    return attribute;
}

// Every code's effect on every attribute, worked out at compile time: a
// code is then one lookup, where the chain of tests above guesses wrong on
// most codes of a real screen. Code 48 changes nothing, and so does every
// code above it: they share its row.
constexpr int LastColourCode = 48;
using ColourRow = std::array<uint8_t, 256>;
constexpr std::array<ColourRow, LastColourCode + 1> ColourCodeTable = [] {
    std::array<ColourRow, LastColourCode + 1> table{};
    for (int code = 0; code <= LastColourCode; ++code) {
        for (int attribute = 0; attribute < 256; ++attribute) {
            table[code][attribute] = AfterColourCode(static_cast<uint8_t>(attribute), code);
        }
    }
    return table;
}();

uint8_t AfterCode(uint8_t attribute, int code) {
    return ColourCodeTable[static_cast<size_t>(std::min(code, LastColourCode))][attribute];
}

// "m": every parameter text, empty ones included, is one code, the value
// of its leading digits as ValueOf reads it. The codes worked out in turn
// on the attribute, in one pass over the text.
uint8_t AfterColourCodes(std::string_view parameters, uint8_t attribute) {
    int value = 0;
    bool inDigits = true;  // still in the code's leading digits
    for (const char c : parameters) {
        if (c == ';') {
            attribute = AfterCode(attribute, value);
            value = 0;
            inDigits = true;
        } else if (inDigits && c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), MaxValue);
        } else {
            inDigits = false;
        }
    }
    return AfterCode(attribute, value);
}

// Every command but the colours'.
[[gnu::noinline]] void ExecuteOther(std::string_view command) {
    const std::string_view parameters = command.substr(0, command.size() - 1);
    const TextWindow window = Console::CurrentWindow();
    switch (command.back()) {
    case 'H':
    case 'f':
        CursorPosition(parameters, window);
        return;
    case 'A':
        MoveBy(parameters, {Axis::Row, -1}, window);
        return;
    case 'B':
        MoveBy(parameters, {Axis::Row, +1}, window);
        return;
    case 'C':
        MoveBy(parameters, {Axis::Column, +1}, window);
        return;
    case 'D':
        MoveBy(parameters, {Axis::Column, -1}, window);
        return;
    case 's':
        SavePosition();
        return;
    case 'u':
        RestorePosition(window);
        return;
    case 'J':
        if (command == "2J") Console::ClearWindow();
        return;
    case 'K':
        if (command == "K") EraseToEndOfRow(window);
        return;
    default:
        return;
    }
}

}  // namespace

void ExecuteCommand(std::string_view command) {
    if (command.empty()) return;
    // Colours first: most of a screen's commands are theirs, and they need
    // no window. The console takes the attribute as it is (what SetColor of
    // its foreground, with the blink bit as 16 up, and its background would
    // make of it).
    if (command.back() == 'm') {
        Console::SetTextAttribute(AfterColourCommand(command, Console::TextAttribute()));
    } else {
        ExecuteOther(command);
    }
}

uint8_t AfterColourCommand(std::string_view command, uint8_t attribute) {
    return AfterColourCodes(command.substr(0, command.size() - 1), attribute);
}

void ResetSavedPosition() { Saved = SavedPosition{}; }

}  // namespace AnsiWriter
