#include "ansi/console.h"

#include <algorithm>
#include <vector>

#include "ansi/run_error.h"
#include "platform/keyboard.h"
#include "platform/terminal_session.h"

namespace Console {
namespace {

constexpr uint8_t Blank = 32;
constexpr size_t MaxTypedCharacters = 255;

// KeyPressed looks at the keyboard only once WatchKeys has found a terminal
// on standard input.
bool KeysWatched = false;

int Columns = 80;
int Rows = 25;
std::vector<Cell> Grid(80 * 25, Cell{Blank, 7});
TextWindow Window{1, 25, 1, 80};
// The cursor in screen coordinates. While `Wrap` holds it stands where the
// user sees it: the Left column of the Bottom row.
int Row = 1;
int Column = 1;
bool Wrap = false;  // DeferredWrap: a scroll is held back
uint8_t Attribute = 7;

Cell& CellAtCursor(int row, int column) { return Grid[(row - 1) * Columns + (column - 1)]; }

void Reset(Display::Size size) {
    Columns = size.Columns;
    Rows = size.Rows;
    Grid.assign(static_cast<size_t>(Columns) * Rows, Cell{Blank, 7});
    Window = TextWindow{1, static_cast<uint8_t>(Rows), 1, static_cast<uint8_t>(Columns)};
    Row = 1;
    Column = 1;
    Wrap = false;
    Attribute = 7;
}

bool WindowIsWholeScreen() {
    return Window.Top == 1 && Window.Left == 1 && Window.Bottom == Rows && Window.Right == Columns;
}

void FillRow(int row, int left, int right) {
    std::fill(&CellAtCursor(row, left), &CellAtCursor(row, right) + 1, Cell{Blank, Attribute});
}

// Moves the window's rows up one and blanks its bottom row in the current
// colours. The cursor does not move.
void ScrollWindowUp() {
    if (WindowIsWholeScreen()) {
        Display::ScrollingUp(Grid.data(), Columns, Rows);
    }
    if (Window.Left == 1 && Window.Right == Columns) {
        // Whole rows lie end to end in the grid: one move for all of them.
        Cell* const top = Grid.data() + (Window.Top - 1) * Columns;
        std::copy(top + Columns, top + (Window.Bottom - Window.Top + 1) * Columns, top);
    } else {
        for (int row = Window.Top; row < Window.Bottom; ++row) {
            std::copy(&CellAtCursor(row + 1, Window.Left), &CellAtCursor(row + 1, Window.Right) + 1,
                      &CellAtCursor(row, Window.Left));
        }
    }
    FillRow(Window.Bottom, Window.Left, Window.Right);
}

void DoHeldBackScroll() {
    ScrollWindowUp();
    Row = Window.Bottom;
    Column = Window.Left;
    Wrap = false;
}

// The common case, one character with room after it on the row, without
// the fit rule, wrapping or scrolling: false when the text is another case.
bool WroteOneWithRoom(std::string_view text) {
    if (text.size() != 1 || Wrap || Column >= Window.Right) return false;
    CellAtCursor(Row, Column) = Cell{static_cast<uint8_t>(text[0]), Attribute};
    ++Column;
    return true;
}

// Writes the text at the cursor, wrapping and scrolling, without the fit
// rule: the way the prompt and the echo of InputField are written. A row's
// share of the text is written in one go; only a row's end needs a step.
void WriteAtCursor(std::string_view text) {
    if (WroteOneWithRoom(text) || text.empty()) return;
    if (Wrap) DoHeldBackScroll();
    while (!text.empty()) {
        const auto room = static_cast<size_t>(Window.Right - Column + 1);
        const size_t count = std::min(room, text.size());
        Cell* const cells = &CellAtCursor(Row, Column);
        const uint8_t attribute = Attribute;
        for (size_t i = 0; i < count; ++i) cells[i] = Cell{static_cast<uint8_t>(text[i]), attribute};
        text.remove_prefix(count);
        if (count < room) {
            Column += static_cast<int>(count);
            return;
        }
        Column = Window.Left;
        if (Row < Window.Bottom) {
            ++Row;
        } else if (!text.empty()) {
            ScrollWindowUp();
        } else {
            Wrap = true;
        }
    }
}

// One Backspace of InputField: steps back over the last echoed cell and
// blanks it. False when the cursor stands in the window's top-left cell.
bool EraseLastEchoed() {
    if (Wrap) {
        Wrap = false;
        Column = Window.Right;
    } else if (Column > Window.Left) {
        --Column;
    } else if (Row > Window.Top) {
        --Row;
        Column = Window.Right;
    } else {
        return false;
    }
    CellAtCursor(Row, Column) = Cell{Blank, Attribute};
    return true;
}

void EraseLastTyped(std::string& typed) {
    if (!typed.empty() && EraseLastEchoed()) typed.pop_back();
}

int16_t WindowHeight() { return static_cast<int16_t>(Window.Bottom - Window.Top + 1); }
int16_t WindowWidth() { return static_cast<int16_t>(Window.Right - Window.Left + 1); }

}  // namespace

void Start() { Reset(Display::StartForStandardOutput()); Keyboard::StartForStandardInput(); }

void StartInMemory(int columns, int rows) {
    Display::StartInMemory();
    Reset(Display::Size{columns, rows});
}

void StartForShowing(Display::Size size, bool colouredText) {
    Display::StartForStandardOutput(size, colouredText);
    Reset(size);
    TerminalSession::HandleEndings();
    KeysWatched = false;
}

bool WatchKeys() {
    if (!KeysWatched && Keyboard::StandardInputIsTerminal()) {
        Keyboard::StartForStandardInput();
        KeysWatched = true;
    }
    return KeysWatched;
}

bool KeyPressed() { return KeysWatched && Keyboard::KeyPressed(); }

void Refresh() { Display::Refresh(Grid.data(), Columns, Rows, Row, Column); }

void Finish() {
    Display::Finish(Grid.data(), Columns, Rows, Row, Column);
    TerminalSession::RestoreTerminal();
}

int16_t CursorRow() { return static_cast<int16_t>(Row - Window.Top + 1); }

int16_t CursorColumn() { return Wrap ? 1 : static_cast<int16_t>(Column - Window.Left + 1); }

void MoveCursor(Optional row, Optional column) {
    if ((row && (*row < 1 || *row > WindowHeight())) ||
        (column && (*column < 1 || *column > WindowWidth()))) {
        RaiseRunError(5, StepMoveCursor);
    }
    // A row alone while a scroll is held back ends the hold as well: the
    // cursor then stands in the Left column of the row given.
    if (row) {
        Row = *row + Window.Top - 1;
        Wrap = false;
    }
    if (column) {
        Column = *column + Window.Left - 1;
        Wrap = false;
    }
}

TextWindow CurrentWindow() { return Window; }

void SetColor(Optional foreground, Optional background) {
    if (foreground) {
        const int16_t f = *foreground;
        if (f < 0 || f > 31) RaiseRunError(5, StepSetColor);
        const uint8_t blink = f >= 16 ? 0x80 : 0;
        Attribute = static_cast<uint8_t>((Attribute & 0x70) | (f & 0x0F) | blink);
    }
    if (background) {
        const int16_t b = *background;
        if (b < 0 || b > 15) RaiseRunError(5, StepSetColor);
        Attribute = static_cast<uint8_t>((Attribute & 0x8F) | ((b & 0x07) << 4));
    }
}

void PutText(std::string_view text) {
    if (WroteOneWithRoom(text)) return;
    if (text.empty()) return;
    const auto n = static_cast<int>(text.size());
    if (!Wrap && Column + n - 1 > Window.Right && n <= WindowWidth()) NewLine();
    WriteAtCursor(text);
}

void NewLine() {
    if (Wrap) DoHeldBackScroll();
    Column = Window.Left;
    if (Row < Window.Bottom) {
        ++Row;
    } else {
        ScrollWindowUp();
    }
}

void ClearWindow() {
    for (int row = Window.Top; row <= Window.Bottom; ++row) FillRow(row, Window.Left, Window.Right);
    Row = Window.Top;
    Column = Window.Left;
    Wrap = false;
}

std::string InputField(std::string_view prompt) {
    WriteAtCursor(prompt);
    std::string typed;
    for (;;) {
        Display::Refresh(Grid.data(), Columns, Rows, Row, Column);
        const Keyboard::Key key = Keyboard::ReadKey();
        switch (key.Kind) {
        case Keyboard::KeyKind::Enter:
            NewLine();
            return FirstField(typed);
        case Keyboard::KeyKind::Backspace:
        case Keyboard::KeyKind::LeftArrow:
            EraseLastTyped(typed);
            break;
        case Keyboard::KeyKind::Escape:
            for (size_t n = typed.size(); n > 0; --n) EraseLastTyped(typed);
            break;
        case Keyboard::KeyKind::Character:
            if (typed.size() < MaxTypedCharacters) {
                typed.push_back(static_cast<char>(key.Code));
                WriteAtCursor(std::string_view(&typed.back(), 1));
            }
            break;
        case Keyboard::KeyKind::Ignored:
            break;
        }
    }
}

std::string FirstField(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return {};
    if (line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        return std::string(line.substr(start + 1, close == std::string_view::npos ? close : close - start - 1));
    }
    const size_t comma = line.find(',', start);
    return std::string(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
}

uint8_t TextAttribute() { return Attribute; }
bool DeferredWrap() { return Wrap; }
Cell CellAt(int screenRow, int screenColumn) { return Grid[(screenRow - 1) * Columns + (screenColumn - 1)]; }
int ScreenColumns() { return Columns; }
int ScreenRows() { return Rows; }

}  // namespace Console
