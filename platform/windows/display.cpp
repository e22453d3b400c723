// The display on Windows. Console (standard output a console, Kind::Terminal):
// the grid's cells written into the console's screen buffer with
// WriteConsoleOutputW, each CP437 code as its glyph in UTF-16 (WriteConsoleOutputA
// in code page 437 gives codes 1 to 31 and 127 to the console as control
// characters, which only the raster font draws as the PC's pictographs), the
// PC's attributes as they are (the
// console's attribute is the PC's, bit 7 a bright background), changed
// cells only; the screen takes the console window's place and size at
// start; a scroll moves the window down the buffer while the buffer has
// room, leaving the row in the console's history, and scrolls the buffer
// once the window is at its bottom. The code page, the cursor and the
// colours are given back at the end, however the program ends
// (ConsoleScreen::GiveBack). Text and memory as on every host.
#include "platform/display.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/text_rows.h"
#include "platform/host_io.h"
#include "platform/terminal_session.h"
#include "platform/windows/host.h"

namespace Display {
namespace {

using TextRows::AppendRow;
using WindowsHost::IsConsole;

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr size_t FlushThreshold = 64 * 1024;
constexpr uint32_t Unknown = 0xFFFFFFFF;

// Standard output and standard error carry bytes unchanged, whatever
// writes them (the C library's streams too): no LF becomes CR LF.
struct BinaryStreams {
    BinaryStreams() {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};
BinaryStreams Binary;

// Each code's glyph, as the console takes it.
struct GlyphTable {
    wchar_t Glyph[256];
    GlyphTable() {
        for (int code = 0; code < 256; ++code) {
            const std::wstring wide = WindowsHost::Wide(Cp437::GlyphUtf8(static_cast<uint8_t>(code)));
            Glyph[code] = wide.size() == 1 ? wide[0] : L' ';
        }
        Glyph[0] = L' ';
        Glyph[255] = L' ';
    }
};
// Made at the first use: the code page's own table is made at start too.
const GlyphTable& Glyphs() {
    static const GlyphTable table;
    return table;
}

// The console as the program found it, given back at the end.
struct ConsoleBefore {
    UINT CodePage = 0;
    CONSOLE_CURSOR_INFO Cursor{};
    WORD Attributes = 0x07;
};

struct DisplayState {
    Kind Current = Kind::None;


    std::string Text{};  // bytes of the text display on their way to standard output
    bool AlsoText = false;

    // Console: the screen buffer, where the screen's top-left cell stands in
    // it, and what it shows there, cell by cell, row-major.
    HANDLE Console = INVALID_HANDLE_VALUE;
    bool OwnConsoleHandle = false;
    COORD Origin{0, 0};
    COORD Buffer{0, 0};
    int WindowRows = 0;
    std::vector<uint32_t> Shown{};
    std::vector<CHAR_INFO> Row{};
    ConsoleBefore Before{};

    bool ColouredText = false;
    // The errno of the first write to standard output that failed, or 0.
    int OutputFailure = 0;
};
DisplayState State;

uint32_t Packed(Cell cell) { return cell.Character | (static_cast<uint32_t>(cell.Attribute) << 8); }

void WriteText() {
    if (State.Text.empty()) return;
    // The first failure is kept for the program to report, and nothing more
    // goes there.
    if (State.OutputFailure == 0) {
        State.OutputFailure = HostIo::CheckedWrite(WindowsHost::FromHandle(GetStdHandle(STD_OUTPUT_HANDLE)),
                                                   State.Text.data(), State.Text.size());
    }
    State.Text.clear();
}

Size WindowSize(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO information;
    if (!GetConsoleScreenBufferInfo(console, &information)) return Size{TextColumns, TextRows};
    const auto side = [](int found) { return std::clamp(found, 1, 255); };
    return Size{side(information.srWindow.Right - information.srWindow.Left + 1),
                side(information.srWindow.Bottom - information.srWindow.Top + 1)};
}

// Console -------------------------------------------------------------------

void DrawChanges(const Cell* grid, int columns, int rows) {
    for (int row = 0; row < rows && State.Origin.Y + row < State.Buffer.Y; ++row) {
        const Cell* cells = grid + static_cast<size_t>(row) * columns;
        uint32_t* shown = State.Shown.data() + static_cast<size_t>(row) * columns;
        const int width = std::min(columns, State.Buffer.X - State.Origin.X);
        int first = width, last = -1;
        for (int column = 0; column < width; ++column) {
            const uint32_t now = Packed(cells[column]);
            if (shown[column] == now) continue;
            shown[column] = now;
            first = std::min(first, column);
            last = column;
        }
        if (last < 0) continue;
        for (int column = first; column <= last; ++column) {
            State.Row[column].Char.UnicodeChar = Glyphs().Glyph[cells[column].Character];
            State.Row[column].Attributes = cells[column].Attribute;
        }
        SMALL_RECT area{static_cast<SHORT>(State.Origin.X + first), static_cast<SHORT>(State.Origin.Y + row),
                        static_cast<SHORT>(State.Origin.X + last), static_cast<SHORT>(State.Origin.Y + row)};
        WriteConsoleOutputW(State.Console, State.Row.data() + first, COORD{static_cast<SHORT>(last - first + 1), 1}, COORD{0, 0}, &area);
    }
}

void PlaceCursor(int row, int column) {
    const int y = std::min<int>(State.Origin.Y + row - 1, State.Buffer.Y - 1);
    const int x = std::min<int>(State.Origin.X + column - 1, State.Buffer.X - 1);
    SetConsoleCursorPosition(State.Console, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void ScrollConsole(const Cell* grid, int columns, int rows) {
    DrawChanges(grid, columns, rows);
    if (State.Origin.Y + rows < State.Buffer.Y) {
        ++State.Origin.Y;
        CONSOLE_SCREEN_BUFFER_INFO information;
        if (GetConsoleScreenBufferInfo(State.Console, &information) && information.srWindow.Top < State.Origin.Y) {
            SMALL_RECT down{0, 1, 0, 1};
            SetConsoleWindowInfo(State.Console, FALSE, &down);
        }
    } else {
        SMALL_RECT all{0, 1, static_cast<SHORT>(State.Buffer.X - 1), static_cast<SHORT>(State.Buffer.Y - 1)};
        CHAR_INFO fill{};
        fill.Char.AsciiChar = ' ';
        fill.Attributes = State.Before.Attributes;
        ScrollConsoleScreenBuffer(State.Console, &all, nullptr, COORD{0, 0}, &fill);
    }
    std::move(State.Shown.begin() + columns, State.Shown.end(), State.Shown.begin());
    std::fill(State.Shown.end() - columns, State.Shown.end(), Unknown);
}

void GiveConsoleBack() {
    SetConsoleTextAttribute(State.Console, State.Before.Attributes);
    SetConsoleCursorInfo(State.Console, &State.Before.Cursor);
    if (State.Before.CodePage != 0) SetConsoleOutputCP(State.Before.CodePage);
}

// The prompt comes next, in the console's own colours, on an empty line
// below the cursor row (a line feed there scrolls at the buffer's bottom).
void FinishConsole(const Cell* grid, int columns, int rows, int cursorRow) {
    DrawChanges(grid, columns, rows);
    GiveConsoleBack();
    PlaceCursor(cursorRow, 1);
    DWORD written = 0;
    WriteConsoleA(State.Console, "\r\n", 2, &written, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO information;
    if (GetConsoleScreenBufferInfo(State.Console, &information)) {
        const COORD line{0, information.dwCursorPosition.Y};
        FillConsoleOutputCharacterA(State.Console, ' ', static_cast<DWORD>(State.Buffer.X), line, &written);
        FillConsoleOutputAttribute(State.Console, State.Before.Attributes, static_cast<DWORD>(State.Buffer.X), line, &written);
    }
    TerminalSession::DisplayFinished();
}

// Text ----------------------------------------------------------------------

void ScrollText(const Cell* grid, int columns) {
    AppendRow(State.Text, grid, columns, State.ColouredText);
    if (State.Text.size() >= FlushThreshold) WriteText();
}

void FinishText(const Cell* grid, int columns, int rows) {
    const int shown = TextRows::ShownRows(grid, columns, rows, State.ColouredText);
    for (int row = 1; row <= shown; ++row) {
        AppendRow(State.Text, grid + static_cast<size_t>(row - 1) * columns, columns, State.ColouredText);
        if (State.Text.size() >= FlushThreshold) WriteText();
    }
    WriteText();
}

// `console` is the screen buffer drawn on, or INVALID_HANDLE_VALUE for the
// text display alone.
void StartOutput(Size screen, bool colouredText, HANDLE console, bool ownHandle) {
    const bool onConsole = console != INVALID_HANDLE_VALUE;
    const bool text = !onConsole || ownHandle;
    State = DisplayState{};
    State.Current = onConsole ? Kind::Terminal : Kind::Text;
    State.AlsoText = onConsole && text;
    State.ColouredText = colouredText;
    if (text) State.Text.reserve(FlushThreshold + 4096);
    if (!onConsole) return;
    CONSOLE_SCREEN_BUFFER_INFO information;
    GetConsoleScreenBufferInfo(console, &information);
    State.Console = console;
    State.OwnConsoleHandle = ownHandle;
    State.Origin = COORD{information.srWindow.Left, information.srWindow.Top};
    State.Buffer = information.dwSize;
    State.WindowRows = information.srWindow.Bottom - information.srWindow.Top + 1;
    State.Shown.assign(static_cast<size_t>(screen.Columns) * screen.Rows, Unknown);
    State.Row.assign(static_cast<size_t>(screen.Columns), CHAR_INFO{});
    State.Before.CodePage = GetConsoleOutputCP();
    GetConsoleCursorInfo(console, &State.Before.Cursor);
    State.Before.Attributes = information.wAttributes;
    SetConsoleOutputCP(437);
    // Nothing of what the window showed may stay beside a smaller screen.
    const Size window = WindowSize(console);
    if (screen.Columns < window.Columns || screen.Rows < window.Rows) {
        DWORD written = 0;
        for (int row = 0; row < window.Rows; ++row) {
            const COORD line{State.Origin.X, static_cast<SHORT>(State.Origin.Y + row)};
            FillConsoleOutputCharacterA(console, ' ', static_cast<DWORD>(window.Columns), line, &written);
            FillConsoleOutputAttribute(console, information.wAttributes, static_cast<DWORD>(window.Columns), line, &written);
        }
    }
    TerminalSession::DisplayInUse(WindowsHost::FromHandle(console));
}

// The console, when the keys come from it but standard output goes
// elsewhere: the screen is drawn there, so that typing is never blind.
HANDLE ConsoleForKeys() {
    if (!IsConsole(GetStdHandle(STD_INPUT_HANDLE))) return INVALID_HANDLE_VALUE;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE || IsConsole(console)) return console;
    CloseHandle(console);
    return INVALID_HANDLE_VALUE;
}

HANDLE StandardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }

}  // namespace

Size StandardOutputSize() { return StandardOutputIsTerminal() ? WindowSize(StandardOutput()) : Size{TextColumns, TextRows}; }

bool StandardOutputIsTerminal() { return IsConsole(StandardOutput()); }

Size StartForStandardOutput() {
    const Size size = StandardOutputSize();
    if (StandardOutputIsTerminal()) {
        StartOutput(size, false, StandardOutput(), false);
    } else {
        const HANDLE console = ConsoleForKeys();
        StartOutput(size, false, console, console != INVALID_HANDLE_VALUE);
    }
    return size;
}

void StartForStandardOutput(Size size, bool colouredText) {
    StartOutput(size, colouredText, StandardOutputIsTerminal() ? StandardOutput() : INVALID_HANDLE_VALUE, false);
}

void ScrollingUp(const Cell* grid, int columns, int rows) {
    switch (State.Current) {
    case Kind::Terminal:
        ScrollConsole(grid, columns, rows);
        if (State.AlsoText) ScrollText(grid, columns);
        break;
    case Kind::Text:
        ScrollText(grid, columns);
        break;
    case Kind::None:
        break;
    }
}

void Refresh(const Cell* grid, int columns, int rows, int cursorRow, int cursorColumn) {
    if (State.Current != Kind::Terminal) return;
    DrawChanges(grid, columns, rows);
    PlaceCursor(cursorRow, cursorColumn);
}

void Finish(const Cell* grid, int columns, int rows, int cursorRow, int) {
    if (State.Current == Kind::Terminal) FinishConsole(grid, columns, rows, cursorRow);
    if (State.Current == Kind::Text || State.AlsoText) FinishText(grid, columns, rows);
}

int OutputFailure() { return State.OutputFailure; }

}  // namespace Display

namespace ConsoleScreen {

// From whichever thread ends the program: the console's colours, cursor and
// code page as they were, and a fresh line for the prompt.
void GiveBack() {
    if (Display::State.Console == INVALID_HANDLE_VALUE) return;
    Display::GiveConsoleBack();
    DWORD written = 0;
    WriteConsoleA(Display::State.Console, "\r\n", 2, &written, nullptr);
}

}  // namespace ConsoleScreen
