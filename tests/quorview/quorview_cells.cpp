// The cells of a screen as text, for the end-to-end tests of quorview: what
// the memory display holds after a file's bytes, and what a terminal or the
// text output shows, in one form so that they can be compared line by line.
//
//   quorview_cells draw FILE COLSxROWS full|visible|plain
//       every byte of FILE through WriteText on a cleared memory console;
//       the rows that scrolled off, then the screen. full: every cell;
//       visible: trailing blanks on black cut, and trailing empty rows of
//       the screen left out; plain: glyphs only, trailing blanks of any
//       colour cut, trailing empty rows of the screen left out.
//   quorview_cells decode
//       UTF-8 text with SGR colour sequences on standard input (the text
//       output, or tmux capture-pane -e), one line a row.
//
// A row is its glyphs in UTF-8, a tab, and each cell's attribute in two hex
// digits ("--" for a cell in the terminal's default colours).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "core/cp437.h"

namespace {

enum class Form { Full, Visible, Plain };

bool IsBlank(Cell cell) { return cell.Character == ' ' || cell.Character == 0 || cell.Character == 255; }

size_t LengthInForm(const std::vector<Cell>& row, Form form) {
    size_t length = row.size();
    if (form == Form::Full) return length;
    while (length > 0 && IsBlank(row[length - 1]) && (form == Form::Plain || (row[length - 1].Attribute & 0x70) == 0)) {
        --length;
    }
    return length;
}

std::string Hex(int value) {
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}

void PrintRow(const std::vector<Cell>& row, Form form) {
    const size_t length = LengthInForm(row, form);
    std::string glyphs;
    std::string attributes;
    for (size_t i = 0; i < length; ++i) {
        glyphs += Cp437::GlyphUtf8(row[i].Character);
        attributes += Hex(row[i].Attribute);
    }
    std::cout << glyphs;
    if (form != Form::Plain) std::cout << '\t' << attributes;
    std::cout << '\n';
}

int Draw(const std::string& path, const std::string& size, Form form) {
    int columns = 0;
    int rows = 0;
    char cross = 0;
    std::istringstream sizeText(size);
    if (!(sizeText >> columns >> cross >> rows) || cross != 'x') return 2;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 2;
    std::ostringstream bytes;
    bytes << in.rdbuf();

    Console::StartInMemory(columns, rows, true);
    Console::ClearWindow();
    AnsiWriter::WriteText(bytes.str());

    for (const std::vector<Cell>& row : Console::ScrolledRows()) PrintRow(row, form);
    std::vector<std::vector<Cell>> screen(rows);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) screen[row - 1].push_back(Console::CellAt(row, column));
    }
    size_t shown = screen.size();
    if (form != Form::Full) {
        while (shown > 0 && LengthInForm(screen[shown - 1], form) == 0) --shown;
    }
    for (size_t row = 0; row < shown; ++row) PrintRow(screen[row], form);
    return 0;
}

// SGR numbers of the PC's colours 0 to 7, by their ANSI order.
constexpr int PcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    int Foreground = -1;  // -1: the terminal's default
    int Background = -1;
    bool Blink = false;
    std::string Attribute() const {
        if (Foreground < 0 || Background < 0) return "--";
        return Hex(Foreground | Background << 4 | (Blink ? 0x80 : 0));
    }
};

// False for a parameter no display of ours sends.
bool ApplySgr(Pen& pen, int code) {
    if (code == 0) {
        pen = Pen{};
    } else if (code == 5) {
        pen.Blink = true;
    } else if (code == 25) {
        pen.Blink = false;
    } else if (code >= 30 && code <= 37) {
        pen.Foreground = PcColour[code - 30];
    } else if (code >= 90 && code <= 97) {
        pen.Foreground = PcColour[code - 90] + 8;
    } else if (code >= 40 && code <= 47) {
        pen.Background = PcColour[code - 40];
    } else if (code == 39) {
        pen.Foreground = -1;
    } else if (code == 49) {
        pen.Background = -1;
    } else {
        return false;
    }
    return true;
}

size_t Utf8Length(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The pen carries over from one line to the next, as tmux writes it.
int Decode() {
    Pen pen;
    for (std::string line; std::getline(std::cin, line);) {
        std::string glyphs;
        std::string attributes;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b') {
                const size_t end = line.find('m', i);
                if (line.compare(i, 2, "\x1b[") != 0 || end == std::string::npos) {
                    std::cerr << "not a colour sequence: " << line.substr(i, 8) << '\n';
                    return 1;
                }
                std::istringstream codes(line.substr(i + 2, end - i - 2));
                std::string code;
                bool any = false;
                while (std::getline(codes, code, ';')) {
                    any = true;
                    if (!ApplySgr(pen, code.empty() ? 0 : std::stoi(code))) {
                        std::cerr << "unexpected SGR " << code << '\n';
                        return 1;
                    }
                }
                if (!any) pen = Pen{};
                i = end + 1;
                continue;
            }
            const size_t length = Utf8Length(static_cast<unsigned char>(line[i]));
            glyphs += line.substr(i, length);
            attributes += pen.Attribute();
            i += length;
        }
        std::cout << glyphs << '\t' << attributes << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "decode") return Decode();
    if (arguments.size() == 4 && arguments[0] == "draw") {
        const std::string& form = arguments[3];
        if (form == "full") return Draw(arguments[1], arguments[2], Form::Full);
        if (form == "visible") return Draw(arguments[1], arguments[2], Form::Visible);
        if (form == "plain") return Draw(arguments[1], arguments[2], Form::Plain);
    }
    std::cerr << "usage: quorview_cells draw FILE COLSxROWS full|visible|plain | decode\n";
    return 2;
}
