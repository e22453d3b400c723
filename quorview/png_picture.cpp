#include "quorview/png_picture.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <string_view>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "platform/checked_output.h"
#include "quorview/source_file.h"

namespace PngPicture {
namespace {


// The writer gets the file in pieces of this size, and the rows they
// scroll off are drawn after each: so few are ever kept at once.
constexpr size_t PieceSize = 16 * 1024;
// Four bits a pixel, two pixels a byte: an 8-pixel cell's row is four
// bytes.
constexpr int BitDepth = 4;
constexpr int CellBytes = 4;
// The line-drawing codes whose ninth column repeats their eighth.
constexpr int FirstLineDrawing = 0xC0;
constexpr int LastLineDrawing = 0xDF;

// The eight pixels of a glyph's row as four bytes of nibbles, 0xF where
// the glyph has ink, leftmost pixel in the first byte's high nibble.
using InkMask = std::array<uint8_t, CellBytes>;
constexpr std::array<InkMask, 256> MakeInkMasks() {
    std::array<InkMask, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int pair = 0; pair < CellBytes; ++pair) {
            const bool left = (bits >> (7 - 2 * pair)) & 1;
            const bool right = (bits >> (6 - 2 * pair)) & 1;
            masks[bits][pair] = static_cast<uint8_t>((left ? 0xF0 : 0) | (right ? 0x0F : 0));
        }
    }
    return masks;
}
constexpr std::array<InkMask, 256> InkMasks = MakeInkMasks();

// The image on its way out; Begin sets it afresh.
struct Encoding {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    int Columns = 0;
    Style Drawn{};
    const PsfFont::Font* Font = nullptr;
    uint64_t RowsLeft = 0;  // text rows still to come
    std::vector<uint8_t> PixelRow{};  // two pixels a byte, as the file has them
    std::vector<uint8_t> Indices{};   // 9-pixel cells: a pixel a byte first
    char LibraryError[200] = {};
};
Encoding State;

void OnError(png_structp png, png_const_charp message) {
    std::strncpy(State.LibraryError, message, sizeof State.LibraryError - 1);
    std::longjmp(png_jmpbuf(png), 1);
}
void OnWarning(png_structp, png_const_charp) {}
void OnWrite(png_structp, png_bytep data, png_size_t size) { CheckedOutput::Write(data, size); }
void OnFlush(png_structp) {}

// Every function that calls libpng keeps only trivial objects of its own,
// so that the library's longjmp on an error skips no destructor.
bool Begin(const Style& style, const PsfFont::Font& font, uint64_t textRows) {
    State.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (State.Png == nullptr) return false;
    if (setjmp(png_jmpbuf(State.Png))) return false;
    State.Info = png_create_info_struct(State.Png);
    if (State.Info == nullptr) return false;
    State.Columns = style.Size.Columns;
    State.Drawn = style;
    State.Font = &font;
    State.RowsLeft = textRows;
    const size_t width = static_cast<size_t>(style.Size.Columns) * static_cast<size_t>(style.CellWidth);
    State.PixelRow.assign((width + 1) / 2, 0);
    if (style.CellWidth != 8) State.Indices.assign(width + 1, 0);
    png_set_write_fn(State.Png, nullptr, OnWrite, OnFlush);
    // libpng holds images to a million rows unless told otherwise; a PNG
    // may have 2^31 - 1.
    png_set_user_limits(State.Png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(State.Png, State.Info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(textRows * static_cast<uint64_t>(font.Height)), BitDepth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (size_t i = 0; i < Palette.size(); ++i) colours[i] = png_color{Palette[i][0], Palette[i][1], Palette[i][2]};
    png_set_PLTE(State.Png, State.Info, colours, 16);
    // Text screens are long runs of a few colours, the same rows again and
    // again: no row filter and deflate's level 7 find them best for their
    // time, smaller than ansilove's pictures and faster than it on long
    // files (bench/README.md has what each filter and level measured).
    png_set_filter(State.Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(State.Png, 7);
    png_set_compression_buffer_size(State.Png, 64 * 1024);
    png_write_info(State.Png, State.Info);
    return true;
}

// A cell's background: its colour 0 to 7, or with iCE colours 0 to 15,
// the blink bit its brightness.
uint8_t Background(Cell cell) { return (cell.Attribute >> 4) & (State.Drawn.Ice ? 0x0F : 0x07); }

// One glyph row of every 8-pixel cell: foreground nibbles where the glyph
// has ink, background ones elsewhere.
void DrawEightPixelCells(const Cell* cells, int line) {
    uint8_t* out = State.PixelRow.data();
    for (int column = 0; column < State.Columns; ++column, out += CellBytes) {
        const Cell cell = cells[column];
        const InkMask& ink = InkMasks[State.Font->Glyphs[cell.Character][static_cast<size_t>(line)]];
        const uint8_t foreground = static_cast<uint8_t>((cell.Attribute & 0x0F) * 0x11);
        const uint8_t background = static_cast<uint8_t>(Background(cell) * 0x11);
        for (int i = 0; i < CellBytes; ++i) out[i] = static_cast<uint8_t>((ink[i] & foreground) | (~ink[i] & background));
    }
}

// The same for 9-pixel cells, a pixel a byte and then two a byte: the
// ninth pixel repeats the eighth for the line-drawing codes, and is the
// background for every other.
void DrawNinePixelCells(const Cell* cells, int line) {
    uint8_t* out = State.Indices.data();
    for (int column = 0; column < State.Columns; ++column) {
        const Cell cell = cells[column];
        const uint8_t ink = State.Font->Glyphs[cell.Character][static_cast<size_t>(line)];
        const uint8_t foreground = cell.Attribute & 0x0F;
        const uint8_t background = Background(cell);
        for (int bit = 7; bit >= 0; --bit) *out++ = ((ink >> bit) & 1) ? foreground : background;
        const bool repeats = cell.Character >= FirstLineDrawing && cell.Character <= LastLineDrawing;
        *out++ = repeats && (ink & 1) ? foreground : background;
    }
    for (size_t i = 0; i < State.PixelRow.size(); ++i) {
        State.PixelRow[i] = static_cast<uint8_t>(State.Indices[2 * i] << 4 | State.Indices[2 * i + 1]);
    }
}

void DrawPixelRow(const Cell* cells, int line) {
    if (State.Drawn.CellWidth == 8) {
        DrawEightPixelCells(cells, line);
    } else {
        DrawNinePixelCells(cells, line);
    }
}

// False once the image has all its rows, or libpng failed.
bool AddTextRow(const Cell* cells) {
    if (State.RowsLeft == 0 || CheckedOutput::Failed()) return false;
    if (setjmp(png_jmpbuf(State.Png))) return false;
    --State.RowsLeft;
    for (int line = 0; line < State.Font->Height; ++line) {
        DrawPixelRow(cells, line);
        png_write_row(State.Png, State.PixelRow.data());
    }
    return true;
}

bool End() {
    if (setjmp(png_jmpbuf(State.Png))) return false;
    png_write_end(State.Png, State.Info);
    return true;
}

void Release() {
    if (State.Png != nullptr) png_destroy_write_struct(&State.Png, &State.Info);
    State = Encoding{};
}

void StartConsole(Display::Size size, bool keepScrolledRows) {
    Console::StartInMemory(size.Columns, size.Rows, keepScrolledRows);
    AnsiWriter::StartAgain();
    Console::ClearWindow();
}

// The first pass: how many rows scroll off the top.
uint64_t CountScrolledRows(Display::Size size) {
    StartConsole(size, false);
    for (std::string_view block = SourceFile::NextBlock(); !block.empty(); block = SourceFile::NextBlock()) {
        AnsiWriter::WriteText(block);
    }
    return Console::ScrolledRowCount();
}

bool TakeScrolledRows() {
    for (const std::vector<Cell>& row : Console::ScrolledRows()) {
        if (!AddTextRow(row.data())) return false;
    }
    Console::ForgetScrolledRows();
    return true;
}

// The second pass: each row drawn as it scrolls, then the screen's rows.
// False when the file drew more rows than the first pass counted (it
// changed in between) or libpng failed.
bool DrawRows(Display::Size size) {
    StartConsole(size, true);
    for (std::string_view block = SourceFile::NextBlock(); !block.empty(); block = SourceFile::NextBlock()) {
        for (size_t at = 0; at < block.size(); at += PieceSize) {
            AnsiWriter::WriteText(block.substr(at, PieceSize));
            if (!TakeScrolledRows()) return false;
        }
    }
    std::vector<Cell> row(static_cast<size_t>(size.Columns));
    for (int screenRow = 1; screenRow <= size.Rows; ++screenRow) {
        for (int column = 1; column <= size.Columns; ++column) row[column - 1] = Console::CellAt(screenRow, column);
        if (!AddTextRow(row.data())) return false;
    }
    return State.RowsLeft == 0;
}

std::string Encode(const Style& style, const PsfFont::Font& font, uint64_t textRows) {
    if (!Begin(style, font, textRows)) return "libpng failed: " + std::string(State.LibraryError);
    const bool drawn = DrawRows(style.Size);
    if (CheckedOutput::Failed()) return {};  // told by Close
    if (State.LibraryError[0] != '\0') return "libpng failed: " + std::string(State.LibraryError);
    if (!drawn) return "the file changed while it was read";
    if (!End()) return "libpng failed: " + std::string(State.LibraryError);
    return {};
}

}  // namespace

std::string Make(const std::string& file, const Style& style, const PsfFont::Font& font, const std::string& output) {
    if (!SourceFile::Rewind()) return file + ": cannot be read twice, as --png reads it: save it to a file first";
    const uint64_t textRows = CountScrolledRows(style.Size) + static_cast<uint64_t>(style.Size.Rows);
    if (!SourceFile::Failure().empty()) return file + ": " + SourceFile::Failure();
    // The PNG's height is a 31-bit number.
    if (textRows * static_cast<uint64_t>(font.Height) > PNG_UINT_31_MAX) {
        return file + ": the picture is too tall for a PNG image";
    }
    if (!SourceFile::Rewind()) return file + ": cannot be read twice, as --png reads it";
    const std::string destination = output == "-" ? "standard output" : output;
    if (output != "-" && SourceFile::IsNamedBy(output)) return "cannot write " + destination + ": it is the file shown";
    if (const std::string problem = CheckedOutput::Open(output); !problem.empty()) {
        return "cannot write " + destination + ": " + problem;
    }
    const std::string encoded = Encode(style, font, textRows);
    Release();
    if (!encoded.empty()) CheckedOutput::Discard();
    const std::string written = CheckedOutput::Close();
    if (!SourceFile::Failure().empty()) return file + ": " + SourceFile::Failure();
    if (!encoded.empty()) return file + ": " + encoded;
    if (!written.empty()) return "cannot write " + destination + ": " + written;
    return {};
}

void Abandon() {
    CheckedOutput::Discard();
    CheckedOutput::Close();
}

}  // namespace PngPicture
