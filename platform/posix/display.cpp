#include "platform/display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/text_rows.h"
#include "platform/host_io.h"
#include "platform/terminal_session.h"

namespace Display {
namespace {

using TextRows::AppendRow;
using TextRows::AppendColours;
using TextRows::AppendNumber;
using TextRows::PlainScreenRoom;
using TextRows::ResetColours;

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
// Output waits in `Out` and `Text` until it is due; only a flood of
// scrolled rows between two keys ever fills this much, and then it goes
// out early rather than letting memory grow with it.
constexpr size_t FlushThreshold = 64 * 1024;
// Showing the last screen never asks for memory (refused then, it would
// fail a run whose include file is whole): the room for it is taken at the
// start. On the terminal, all that may wait; as text, a plain screen of
// TextColumns by TextRows, written once what waits has gone out. So small,
// it takes no heap beyond what the C library's start has taken, and the
// heap is neither grown nor cut back for it.
constexpr size_t TerminalRoom = FlushThreshold + 4096;
// A shadow cell whose contents on the terminal are not known.
constexpr uint32_t Unknown = 0xFFFFFFFF;
constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
constexpr std::string_view FreshLine = "\r\n\x1b[K";
constexpr std::string_view ClearTerminal = "\x1b[0m\x1b[H\x1b[2J";

// Everything the display keeps between calls; a start sets it afresh.
struct DisplayState {
    Kind Current = Kind::None;


    std::string Out{};   // bytes on their way to the terminal, behind OutFd
    std::string Text{};  // bytes of the text display on their way to standard output
    int OutFd = STDOUT_FILENO;
    // Terminal with the keys typed on it but standard output elsewhere: the
    // screen is drawn on the controlling terminal, and standard output gets
    // the text display's output all the same.
    bool AlsoText = false;

    // Terminal: what it shows, cell by cell, row-major.
    std::vector<uint32_t> Shown{};
    // Where the terminal's cursor stands and which colours are set once the
    // bytes in `Out` are through; 0 and -1 when not known. A column of 0
    // also stands for the terminal's own pending wrap after the last column.
    int PenRow = 0;
    int PenColumn = 0;
    int PenAttribute = -1;
    // The cursor is hidden while cells are drawn; a batch runs from the
    // first byte after a shown cursor to the next showing.
    bool BatchOpen = false;
    int ShownCursorRow = 0;
    int ShownCursorColumn = 0;
    // The terminal's own size, and how many rows the screen has moved down
    // in it since the start; the screen may be smaller than the terminal,
    // and, once the terminal has been made smaller, larger: what does not
    // fit is not drawn.
    int TerminalRows = 0;
    int TerminalColumns = 0;
    int RowOffset = 0;
    // Text: rows with their colours, cut after their last cell that is not
    // a blank on black.
    bool ColouredText = false;
    // The errno of the first write to standard output that failed, or 0.
    int OutputFailure = 0;
};
DisplayState State;

uint32_t Packed(Cell cell) { return cell.Character | (static_cast<uint32_t>(cell.Attribute) << 8); }

// Writes everything unless the output refuses: a closed pipe or a full
// disk ends the output, never the program. The first failure on standard
// output is kept for the program to report, and nothing more goes there.
void WriteAll(int fd, const std::string& data) {
    if (data.empty()) return;
    if (fd != STDOUT_FILENO) {
        size_t written = 0;
        HostIo::FullWrite(fd, data.data(), data.size(), written);
        return;
    }
    if (State.OutputFailure == 0) State.OutputFailure = HostIo::CheckedWrite(fd, data.data(), data.size());
}

void Flush() {
    WriteAll(State.OutFd, State.Out);
    State.Out.clear();
    WriteAll(STDOUT_FILENO, State.Text);
    State.Text.clear();
}

bool FlushDue() { return State.Out.size() >= FlushThreshold || State.Text.size() >= FlushThreshold; }

void AppendCursorPosition(int row, int column) {
    State.Out.append("\x1b[");
    AppendNumber(State.Out, row);
    State.Out.push_back(';');
    AppendNumber(State.Out, column);
    State.Out.push_back('H');
}

// Terminal ------------------------------------------------------------------

Size TerminalSize(int fd) {
    winsize window{};
    if (ioctl(fd, TIOCGWINSZ, &window) != 0) return Size{TextColumns, TextRows};
    const auto side = [](unsigned short found, int unknown) { return found == 0 ? unknown : std::min<int>(found, 255); };
    return Size{side(window.ws_col, TextColumns), side(window.ws_row, TextRows)};
}

// Where screen row `row` and column `column` stand on the terminal, kept
// inside it: only the cursor is ever placed on a cell that does not fit.
int TerminalRow(int row) { return std::min(row + State.RowOffset, State.TerminalRows); }
int TerminalColumn(int column) { return std::min(column, State.TerminalColumns); }

bool Fits(int row, int column) {
    return row + State.RowOffset <= State.TerminalRows && column <= State.TerminalColumns;
}

void OpenBatch() {
    if (State.BatchOpen) return;
    State.BatchOpen = true;
    State.Out.append(HideCursor);
    State.PenRow = 0;
    State.PenAttribute = -1;
}

void CloseBatch(int cursorRow, int cursorColumn) {
    AppendCursorPosition(TerminalRow(cursorRow), TerminalColumn(cursorColumn));
    State.Out.append(ShowCursor);
    State.BatchOpen = false;
    State.ShownCursorRow = cursorRow;
    State.ShownCursorColumn = cursorColumn;
}

// After a stop or a change of the terminal's size nothing on it is known:
// it is cleared, and every cell that fits is drawn again. The screen keeps
// its rows below the ones that scrolled off as far as the terminal is tall.
void CatchUpWithTerminal(int rows) {
    if (!TerminalSession::TakeScreenLost()) return;
    const Size terminal = TerminalSize(State.OutFd);
    State.TerminalRows = terminal.Rows;
    State.TerminalColumns = terminal.Columns;
    State.RowOffset = std::clamp(State.TerminalRows - rows, 0, State.RowOffset);
    std::fill(State.Shown.begin(), State.Shown.end(), Unknown);
    OpenBatch();
    State.Out.append(ClearTerminal);
    State.PenRow = 0;
    State.PenAttribute = -1;
    State.ShownCursorRow = 0;
}

void DrawCell(int row, int column, int columns, Cell cell) {
    OpenBatch();
    if (State.PenRow != row || State.PenColumn != column) AppendCursorPosition(row + State.RowOffset, column);
    if (State.PenAttribute != cell.Attribute) {
        AppendColours(State.Out, cell.Attribute);
        State.PenAttribute = cell.Attribute;
    }
    State.Out.append(Cp437::GlyphUtf8(cell.Character));
    State.PenRow = row;
    State.PenColumn = column < std::min(columns, State.TerminalColumns) ? column + 1 : 0;
}

// A cell that does not fit the terminal stays unknown, to be drawn once it
// fits again.
void DrawChanges(const Cell* grid, int columns, int rows) {
    for (int row = 1; row <= rows; ++row) {
        const Cell* cells = grid + static_cast<size_t>(row - 1) * columns;
        uint32_t* shown = State.Shown.data() + static_cast<size_t>(row - 1) * columns;
        for (int column = 1; column <= columns; ++column) {
            const uint32_t now = Packed(cells[column - 1]);
            if (shown[column - 1] == now || !Fits(row, column)) continue;
            shown[column - 1] = now;
            DrawCell(row, column, columns, cells[column - 1]);
        }
        if (FlushDue()) Flush();
    }
}

// The leaving top row is drawn first, then a line feed on the bottom row
// scrolls it into the terminal's scrollback. A screen above the terminal's
// bottom row moves down instead, leaving that row above it. A screen taller
// than the terminal scrolls with the terminal's bottom row: its rows below
// that are not shown, and stay unknown as they move up.
void ScrollTerminal(const Cell* grid, int columns, int rows) {
    CatchUpWithTerminal(rows);
    DrawChanges(grid, columns, rows);
    OpenBatch();
    if (rows + State.RowOffset < State.TerminalRows) {
        ++State.RowOffset;
    } else {
        if (columns < State.TerminalColumns) {
            // The row the line feed brings in takes the colours set; beside
            // a narrower screen it must stay as plain as the cleared terminal.
            State.Out.append(ResetColours);
            State.PenAttribute = -1;
        }
        AppendCursorPosition(TerminalRow(rows), 1);
        State.Out.push_back('\n');
    }
    State.PenRow = 0;
    std::move(State.Shown.begin() + columns, State.Shown.end(), State.Shown.begin());
    std::fill(State.Shown.end() - columns, State.Shown.end(), Unknown);
    if (FlushDue()) Flush();
}

void RefreshTerminal(const Cell* grid, int columns, int rows, int cursorRow, int cursorColumn) {
    CatchUpWithTerminal(rows);
    DrawChanges(grid, columns, rows);
    if (!State.BatchOpen && cursorRow == State.ShownCursorRow && cursorColumn == State.ShownCursorColumn) return;
    OpenBatch();
    CloseBatch(cursorRow, cursorColumn);
    Flush();
}

// The shell's prompt comes next: plain colours, and a line of its own below
// the cursor row (the line feed scrolls when that row is the bottom one),
// emptied in those colours so that no cell of ours stays beside it.
void FinishTerminal(const Cell* grid, int columns, int rows, int cursorRow) {
    CatchUpWithTerminal(rows);
    DrawChanges(grid, columns, rows);
    OpenBatch();
    State.Out.append(ResetColours);
    CloseBatch(cursorRow, 1);
    State.Out.append(FreshLine);
    Flush();
    TerminalSession::DisplayFinished();
}

// Text ----------------------------------------------------------------------

// A row that scrolls off goes out as a line as it leaves, through the
// same buffer as the rest: a long show holds no more than one flush of it.
void ScrollText(const Cell* grid, int columns) {
    AppendRow(State.Text, grid, columns, State.ColouredText);
    if (FlushDue()) Flush();
}

void FinishText(const Cell* grid, int columns, int rows) {
    Flush();
    const int shown = TextRows::ShownRows(grid, columns, rows, State.ColouredText);
    for (int row = 1; row <= shown; ++row) {
        AppendRow(State.Text, grid + static_cast<size_t>(row - 1) * columns, columns, State.ColouredText);
        if (FlushDue()) Flush();
    }
    Flush();
}

// `outFd` is the terminal drawn on, or -1 for the text display alone.
void StartOutput(Size screen, Size terminal, bool colouredText, int outFd) {
    const bool onTerminal = outFd >= 0;
    const bool text = outFd != STDOUT_FILENO;
    const size_t cells = onTerminal ? static_cast<size_t>(screen.Columns) * screen.Rows : 0;
    State = DisplayState{
        .Current = onTerminal ? Kind::Terminal : Kind::Text,
        .OutFd = onTerminal ? outFd : STDOUT_FILENO,
        .AlsoText = onTerminal && text,
        .Shown = std::vector<uint32_t>(cells, Unknown),
        .TerminalRows = terminal.Rows,
        .TerminalColumns = terminal.Columns,
        .ColouredText = colouredText,
    };
    if (text) State.Text.reserve(PlainScreenRoom(TextColumns, TextRows));
    if (!onTerminal) return;
    State.Out.reserve(TerminalRoom);
    // Nothing of what the terminal showed may stay beside a smaller screen.
    if (screen.Columns < terminal.Columns || screen.Rows < terminal.Rows) State.Out.append(ClearTerminal);
    // The terminal carries our colours, and may be left with a hidden
    // cursor, from now to the end of Finish.
    TerminalSession::DisplayInUse(State.OutFd);
}

// The controlling terminal, when the keys come from it but standard output
// goes elsewhere: the screen is drawn there, so that typing is never blind.
// -1 otherwise.
int ControllingTerminalForKeys() {
    if (isatty(STDOUT_FILENO) == 1 || isatty(STDIN_FILENO) != 1) return -1;
    const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (isatty(fd) == 1) return fd;
    close(fd);
    return -1;
}

}  // namespace

Size StandardOutputSize() { return StandardOutputIsTerminal() ? TerminalSize(STDOUT_FILENO) : Size{TextColumns, TextRows}; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

Size StartForStandardOutput() {
    // A program that asks questions goes on when its reader has gone.
    signal(SIGPIPE, SIG_IGN);
    const Size size = StandardOutputSize();
    if (StandardOutputIsTerminal()) {
        StartOutput(size, size, false, STDOUT_FILENO);
    } else {
        const int terminal = ControllingTerminalForKeys();
        StartOutput(size, terminal >= 0 ? TerminalSize(terminal) : size, false, terminal);
    }
    return size;
}

void StartForStandardOutput(Size size, bool colouredText) {
    StartOutput(size, StandardOutputSize(), colouredText, StandardOutputIsTerminal() ? STDOUT_FILENO : -1);
}

void ScrollingUp(const Cell* grid, int columns, int rows) {
    switch (State.Current) {
    case Kind::Terminal:
        ScrollTerminal(grid, columns, rows);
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
    if (State.Current == Kind::Terminal) RefreshTerminal(grid, columns, rows, cursorRow, cursorColumn);
}

void Finish(const Cell* grid, int columns, int rows, int cursorRow, int) {
    if (State.Current == Kind::Terminal) FinishTerminal(grid, columns, rows, cursorRow);
    if (State.Current == Kind::Text || State.AlsoText) FinishText(grid, columns, rows);
}

int OutputFailure() { return State.OutputFailure; }

}  // namespace Display
