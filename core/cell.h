// One place of the console's grid: a CP437 character code and a PC colour
// attribute (bits 0-3 the foreground, 4-6 the background, 7 blink). The
// console owns the grid (Console::Cell); the host's display mirrors it and
// the text rows write it, so the type sits below both.
#pragma once

#include <cstdint>

struct Cell {
    uint8_t Character;
    uint8_t Attribute;
    friend bool operator==(Cell, Cell) = default;
};
