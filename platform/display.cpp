// Placeholder: the memory display only; the terminal and text displays come next.
#include "platform/display.h"

namespace Display {
namespace {
Kind Current = Kind::Memory;
bool KeepScrolled = false;
std::vector<std::vector<Cell>> Scrolled;
}  // namespace

Size StartForStandardOutput() { Current = Kind::Text; return Size{80, 25}; }
// Rows kept before this call are dropped, so ScrolledRows begins empty again.
void StartInMemory(bool keepScrolledRows) { Current = Kind::Memory; KeepScrolled = keepScrolledRows; Scrolled.clear(); }
Kind CurrentKind() { return Current; }
void ScrollingUp(const Cell* grid, int columns, int) {
    // The first `columns` cells are the top row, the one about to leave. They are copied, so later
    // changes to the grid don't alter them, and appending keeps oldest first.
    if (Current == Kind::Memory && KeepScrolled) Scrolled.emplace_back(grid, grid + columns);
}
void Refresh(const Cell*, int, int, int, int) {}
void Finish(const Cell*, int, int, int, int) {}
const std::vector<std::vector<Cell>>& ScrolledRows() { return Scrolled; }
std::string RowAsText(const Cell*, int, bool) { return {}; }
}  // namespace Display
