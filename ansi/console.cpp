#include "ansi/console.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ansi/run_error.h"
#include "platform/keyboard.h"
#include "platform/terminal_session.h"

namespace Console {
namespace {

constexpr uint8_t Blank = 32;
constexpr size_t MaxTypedCharacters = 255;
// The screen's rows lie end to end inside a grid of twice as many, from
// `Top` on: a scroll of the whole screen moves `Top` down a row instead of
// moving every row up, and only once the screen reaches the grid's end are
// its rows moved back to the start, once every screen's height of scrolls.
size_t GridCells(int columns, int rows) { return 2 * static_cast<size_t>(columns) * rows; }

// The screen, the cursor and the keyboard's use; a start sets it afresh.
struct ConsoleState {
    // KeyPressed looks at the keyboard only once WatchKeys has found a
    // terminal on standard input.
    bool KeysWatched = false;
    int Columns = 80;
    int Rows = 25;
    std::vector<Cell> Grid = std::vector<Cell>(GridCells(80, 25), Cell{Blank, 7});
    size_t Top = 0;  // where the screen's first row starts in Grid
    TextWindow Window{1, 25, 1, 80};
    // The cursor in screen coordinates. While `Wrap` holds it stands where
    // the user sees it: the Left column of the Bottom row.
    int Row = 1;
    int Column = 1;
    bool Wrap = false;  // DeferredWrap: a scroll is held back
    uint8_t Attribute = 7;
    // Started in memory: the host's display is left alone (it does nothing
    // before a start of its own), and the rows that scroll off the top are
    // kept when `KeepScrolled`.
    bool InMemory = false;
    bool KeepScrolled = false;
    std::vector<std::vector<Cell>> Scrolled{};
    uint64_t ScrolledCount = 0;  // rows scrolled off the top, kept or not
};
ConsoleState State;

Cell* Screen() { return State.Grid.data() + State.Top; }
size_t ScreenCells() { return static_cast<size_t>(State.Columns) * State.Rows; }

Cell& CellAtCursor(int row, int column) { return Screen()[(row - 1) * State.Columns + (column - 1)]; }

void Reset(Display::Size size, bool inMemory = false, bool keepScrolled = false) {
    State = ConsoleState{
        .Columns = size.Columns,
        .Rows = size.Rows,
        .Grid = std::vector<Cell>(GridCells(size.Columns, size.Rows), Cell{Blank, 7}),
        .Window = TextWindow{1, static_cast<uint8_t>(size.Rows), 1, static_cast<uint8_t>(size.Columns)},
        .InMemory = inMemory,
        .KeepScrolled = keepScrolled,
    };
}

void RefreshDisplay() {
    if (!State.InMemory) Display::Refresh(Screen(), State.Columns, State.Rows, State.Row, State.Column);
}

bool WindowIsWholeScreen() {
    const TextWindow& window = State.Window;
    return window.Top == 1 && window.Left == 1 && window.Bottom == State.Rows && window.Right == State.Columns;
}

// Cells are stored eight at a time, the last eight overlapping the ones
// before when the count is not a multiple of eight: a run of any length is
// then one loop whose end is a single guess, and the cells go straight
// from a register (the compiler's own loops put each group of cells
// together in memory and load it back, as a store of a byte may change
// it). store(at) for at = 0, 8, 16... and, for the rest, at count - 8;
// count is at least 8.
template <typename StoreEight>
void InEights(size_t count, StoreEight store) {
    size_t at = 0;
    for (; at + 8 <= count; at += 8) store(at);
    if (at < count) store(count - 8);
}

// `count` cells from the text's bytes in one attribute.
void StoreCells(Cell* cells, const char* text, size_t count, uint8_t attribute) {
    if (count >= 8) {
        InEights(count, [&](size_t at) { StoreEightCells(cells + at, text + at, attribute); });
        return;
    }
    for (size_t i = 0; i < count; ++i) cells[i] = Cell{static_cast<uint8_t>(text[i]), attribute};
}

// `count` cells copied from elsewhere than the grid, in moves of a fixed
// size, the last overlapping the one before where the count is no
// multiple of it: the few cells a window of text gives before a command
// are then a move or two, not a call.
void CopyCells(Cell* to, const Cell* from, size_t count) {
    const auto move = [to, from](size_t at, size_t cells) { std::memcpy(to + at, from + at, cells * sizeof(Cell)); };
    if (count >= 8) {
        InEights(count, [&](size_t at) { move(at, 8); });
    } else if (count >= 4) {
        move(0, 4);
        move(count - 4, 4);
    } else if (count >= 2) {
        move(0, 2);
        move(count - 2, 2);
    } else if (count == 1) {
        move(0, 1);
    }
}

// `count` copies of one cell.
void FillCells(Cell* cells, size_t count, Cell cell) {
#if defined(__SSE2__)
    if (count >= 8) {
        static_assert(sizeof(Cell) == 2 && offsetof(Cell, Attribute) == 1);
        const __m128i eight = _mm_set1_epi16(static_cast<int16_t>(cell.Character | cell.Attribute << 8));
        InEights(count, [&](size_t at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at), eight); });
        return;
    }
#endif
    std::fill_n(cells, count, cell);
}

void FillRow(int row, int left, int right, uint8_t attribute) {
    FillCells(&CellAtCursor(row, left), static_cast<size_t>(right - left + 1), Cell{Blank, attribute});
}

// Moves the window's rows up one and blanks its bottom row in the colours
// `blank`. The cursor does not move.
void ScrollWindowUp(uint8_t blank) {
    if (WindowIsWholeScreen()) {
        ++State.ScrolledCount;
        if (!State.InMemory) Display::ScrollingUp(Screen(), State.Columns, State.Rows);
        if (State.KeepScrolled) State.Scrolled.emplace_back(Screen(), Screen() + State.Columns);
        if (State.Top + ScreenCells() + State.Columns > State.Grid.size()) {
            std::copy(Screen(), Screen() + ScreenCells(), State.Grid.data());
            State.Top = 0;
        }
        State.Top += State.Columns;
    } else if (State.Window.Left == 1 && State.Window.Right == State.Columns) {
        // Whole rows lie end to end in the grid: one move for all of them.
        Cell* const top = Screen() + (State.Window.Top - 1) * State.Columns;
        std::copy(top + State.Columns, top + (State.Window.Bottom - State.Window.Top + 1) * State.Columns, top);
    } else {
        for (int row = State.Window.Top; row < State.Window.Bottom; ++row) {
            std::copy(&CellAtCursor(row + 1, State.Window.Left), &CellAtCursor(row + 1, State.Window.Right) + 1,
                      &CellAtCursor(row, State.Window.Left));
        }
    }
    FillRow(State.Window.Bottom, State.Window.Left, State.Window.Right, blank);
}

// The scroll held back at the bottom row's end, now that a character comes
// to be written in the colours `blank`.
void DoHeldBackScroll(uint8_t blank) {
    ScrollWindowUp(blank);
    State.Row = State.Window.Bottom;
    State.Column = State.Window.Left;
    State.Wrap = false;
}

// The common case, one character with room after it on the row, without
// the fit rule, wrapping or scrolling: false when the text is another case.
bool WroteOneWithRoom(std::string_view text) {
    if (text.size() != 1 || State.Wrap || State.Column >= State.Window.Right) return false;
    CellAtCursor(State.Row, State.Column) = Cell{static_cast<uint8_t>(text[0]), State.Attribute};
    ++State.Column;
    return true;
}

// The cursor once its row is filled to the window's right edge: the next
// row's start, or on the bottom row the scroll held back until the next
// character comes.
void PastFullRow() {
    State.Column = State.Window.Left;
    if (State.Row < State.Window.Bottom) {
        ++State.Row;
    } else {
        State.Wrap = true;
    }
}

// Writes the text at the cursor, wrapping and scrolling, without the fit
// rule: the way the prompt and the echo of InputField are written. A row's
// share of the text is written in one go; only a row's end needs a step.
void WriteAtCursor(std::string_view text) {
    if (WroteOneWithRoom(text)) return;
    while (!text.empty()) {
        if (State.Wrap) DoHeldBackScroll(State.Attribute);
        const auto room = static_cast<size_t>(State.Window.Right - State.Column + 1);
        const size_t count = std::min(room, text.size());
        Cell* const cells = &CellAtCursor(State.Row, State.Column);
        StoreCells(cells, text.data(), count, State.Attribute);
        text.remove_prefix(count);
        if (count < room) {
            State.Column += static_cast<int>(count);
            return;
        }
        PastFullRow();
    }
}

// One Backspace of InputField: steps back over the last echoed cell and
// blanks it. False when the cursor stands in the window's top-left cell.
bool EraseLastEchoed() {
    if (State.Wrap) {
        State.Wrap = false;
        State.Column = State.Window.Right;
    } else if (State.Column > State.Window.Left) {
        --State.Column;
    } else if (State.Row > State.Window.Top) {
        --State.Row;
        State.Column = State.Window.Right;
    } else {
        return false;
    }
    CellAtCursor(State.Row, State.Column) = Cell{Blank, State.Attribute};
    return true;
}

void EraseLastTyped(std::string& typed) {
    if (!typed.empty() && EraseLastEchoed()) typed.pop_back();
}

int16_t WindowHeight() { return static_cast<int16_t>(State.Window.Bottom - State.Window.Top + 1); }
int16_t WindowWidth() { return static_cast<int16_t>(State.Window.Right - State.Window.Left + 1); }

}  // namespace

void Start() {
    Reset(Display::StartForStandardOutput());
    Keyboard::StartForStandardInput();
}

void StartInMemory(int columns, int rows, bool keepScrolledRows) {
    Reset(Display::Size{columns, rows}, true, keepScrolledRows);
}

void StartForShowing(Display::Size size, bool colouredText) {
    Display::StartForStandardOutput(size, colouredText);
    Reset(size);
    TerminalSession::HandleEndings();
}

bool WatchKeys() {
    if (!State.KeysWatched && Keyboard::StandardInputIsTerminal()) {
        Keyboard::StartForStandardInput();
        State.KeysWatched = true;
    }
    return State.KeysWatched;
}

bool KeyPressed() { return State.KeysWatched && Keyboard::KeyPressed(); }

void Refresh() { RefreshDisplay(); }

void Finish() {
    if (!State.InMemory) Display::Finish(Screen(), State.Columns, State.Rows, State.Row, State.Column);
    TerminalSession::RestoreTerminal();
}

int16_t CursorRow() { return static_cast<int16_t>(State.Row - State.Window.Top + 1); }

int16_t CursorColumn() { return State.Wrap ? 1 : static_cast<int16_t>(State.Column - State.Window.Left + 1); }

void MoveCursor(Optional row, Optional column) {
    if ((row && (*row < 1 || *row > WindowHeight())) ||
        (column && (*column < 1 || *column > WindowWidth()))) {
        RaiseRunError(ErrorNumber::IllegalFunctionCall, PgmCtr::MoveCursor);
    }
    // A row alone while a scroll is held back ends the hold as well: the
    // cursor then stands in the Left column of the row given.
    if (row) {
        State.Row = *row + State.Window.Top - 1;
        State.Wrap = false;
    }
    if (column) {
        State.Column = *column + State.Window.Left - 1;
        State.Wrap = false;
    }
}

TextWindow CurrentWindow() { return State.Window; }

void SetColor(Optional foreground, Optional background) {
    if (foreground) {
        const int16_t f = *foreground;
        if (f < 0 || f > 31) RaiseRunError(ErrorNumber::IllegalFunctionCall, PgmCtr::SetColor);
        const uint8_t blink = f >= 16 ? 0x80 : 0;
        State.Attribute = static_cast<uint8_t>((State.Attribute & 0x70) | (f & 0x0F) | blink);
    }
    if (background) {
        const int16_t b = *background;
        if (b < 0 || b > 15) RaiseRunError(ErrorNumber::IllegalFunctionCall, PgmCtr::SetColor);
        State.Attribute = static_cast<uint8_t>((State.Attribute & 0x8F) | ((b & 0x07) << 4));
    }
}

void SetTextAttribute(uint8_t attribute) { State.Attribute = attribute; }

void PutText(std::string_view text) {
    if (WroteOneWithRoom(text)) return;
    if (text.empty()) return;
    const auto n = static_cast<int>(text.size());
    if (!State.Wrap && State.Column + n - 1 > State.Window.Right && n <= WindowWidth()) NewLine();
    WriteAtCursor(text);
}

void PutCharacters(std::string_view text) { WriteAtCursor(text); }

void PutCells(const Cell* cells, size_t count) {
    while (count > 0) {
        if (State.Wrap) DoHeldBackScroll(cells[0].Attribute);
        const auto room = static_cast<size_t>(State.Window.Right - State.Column + 1);
        const size_t written = std::min(room, count);
        CopyCells(&CellAtCursor(State.Row, State.Column), cells, written);
        cells += written;
        count -= written;
        if (written < room) {
            State.Column += static_cast<int>(written);
            return;
        }
        PastFullRow();
    }
}

void NewLine() {
    if (State.Wrap) DoHeldBackScroll(State.Attribute);
    State.Column = State.Window.Left;
    if (State.Row < State.Window.Bottom) {
        ++State.Row;
    } else {
        ScrollWindowUp(State.Attribute);
    }
}

void ClearWindow() {
    const TextWindow& window = State.Window;
    for (int row = window.Top; row <= window.Bottom; ++row) FillRow(row, window.Left, window.Right, State.Attribute);
    State.Row = State.Window.Top;
    State.Column = State.Window.Left;
    State.Wrap = false;
}

std::string InputField(std::string_view prompt) {
    WriteAtCursor(prompt);
    std::string typed;
    for (;;) {
        RefreshDisplay();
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

uint8_t TextAttribute() { return State.Attribute; }
const std::vector<std::vector<Cell>>& ScrolledRows() { return State.Scrolled; }

void ForgetScrolledRows() { State.Scrolled.clear(); }

uint64_t ScrolledRowCount() { return State.ScrolledCount; }

Cell CellAt(int screenRow, int screenColumn) { return CellAtCursor(screenRow, screenColumn); }
int ScreenColumns() { return State.Columns; }
int ScreenRows() { return State.Rows; }

}  // namespace Console
