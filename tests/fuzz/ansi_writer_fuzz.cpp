// The ANSI writer on a memory console of any size from 1 by 1 to 255 by 255,
// fed any bytes in any split over calls.
//
// Input: columns, rows, a count of chunk lengths (0 to 7), the chunk lengths,
// then the text. The text is written twice: one byte a call, checking after
// every byte, and again in the given chunks, used in turn (no lengths: all
// in one call). Both writes must leave the same screen, cursor, colours and
// parser state; no RunError may come out; the cursor stays in the window;
// the parser's pending sequence matches its state; and every cell carries
// the initial colour or one that the console's colour held after some byte.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "ansi/run_error.h"
#include "tests/support/parser_invariant.h"

namespace {

using AnsiWriter::ParserState;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "ansi_writer_fuzz: %s\n", what);
    std::abort();
}

void CheckBetweenCalls() {
    const Console::TextWindow window = Console::CurrentWindow();
    const int row = Console::CursorRow();
    const int column = Console::CursorColumn();
    if (row < 1 || row > window.Bottom - window.Top + 1) Fail("cursor row outside the window");
    if (column < 1 || column > window.Right - window.Left + 1) Fail("cursor column outside the window");
    if (Console::DeferredWrap() && (row != window.Bottom - window.Top + 1 || column != 1)) {
        Fail("a held-back scroll away from the bottom row's first column");
    }
    if (!PendingMatchesState()) Fail("pending sequence does not match the parser state");
}

struct Outcome {
    std::vector<Console::Cell> Cells;
    int Row;
    int Column;
    bool Wrap;
    uint8_t Attribute;
    ParserState State;
    std::string Pending;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Snapshot() {
    Outcome outcome{{}, Console::CursorRow(), Console::CursorColumn(), Console::DeferredWrap(),
                    Console::TextAttribute(), AnsiWriter::CurrentState(), std::string(AnsiWriter::PendingText())};
    for (int row = 1; row <= Console::ScreenRows(); ++row) {
        for (int column = 1; column <= Console::ScreenColumns(); ++column) {
            outcome.Cells.push_back(Console::CellAt(row, column));
        }
    }
    return outcome;
}

void Begin(int columns, int rows) {
    Console::StartInMemory(columns, rows);
    AnsiWriter::StartAgain();
}

void Write(std::string_view text) {
    try {
        AnsiWriter::WriteText(text);
    } catch (const RunError& error) {
        std::fprintf(stderr, "RunError %d at %d\n", error.Number, error.Location);
        Fail("the writer raised RunError");
    }
    CheckBetweenCalls();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int columns = 1 + data[0] % 255;
    const int rows = 1 + data[1] % 255;
    const size_t chunkCount = data[2] % 8;
    if (size < 3 + chunkCount) return 0;
    const std::vector<size_t> chunks(data + 3, data + 3 + chunkCount);
    const std::string_view text(reinterpret_cast<const char*>(data) + 3 + chunkCount, size - 3 - chunkCount);

    Begin(columns, rows);
    std::bitset<256> coloursHeld;
    coloursHeld.set(Console::TextAttribute());
    for (size_t i = 0; i < text.size(); ++i) {
        Write(text.substr(i, 1));
        coloursHeld.set(Console::TextAttribute());
    }
    const Outcome byteByByte = Snapshot();
    for (const Console::Cell cell : byteByByte.Cells) {
        if (!coloursHeld.test(cell.Attribute)) Fail("a cell's colour was never the console's colour");
    }

    Begin(columns, rows);
    // Lengths of 0 make empty calls; when none is above 0, the text goes in
    // one call after them.
    std::string_view rest = text;
    size_t emptyInARow = 0;
    for (size_t next = 0; !chunks.empty() && !rest.empty() && emptyInARow < chunks.size();
         next = (next + 1) % chunks.size()) {
        const std::string_view chunk = rest.substr(0, chunks[next]);
        Write(chunk);
        rest.remove_prefix(chunk.size());
        emptyInARow = chunk.empty() ? emptyInARow + 1 : 0;
    }
    if (!rest.empty()) Write(rest);
    if (!(Snapshot() == byteByByte)) Fail("the split over calls changed the outcome");
    return 0;
}
