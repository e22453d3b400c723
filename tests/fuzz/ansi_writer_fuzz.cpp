// The ANSI writer on a memory console of any size from 1 by 1 to 255 by 255,
// fed any bytes in any split over calls.
//
// Input: columns, rows, a count of chunk lengths (0 to 7), the chunk lengths,
// then the text. The text is written twice, each time on a console that
// keeps the rows scrolled off its top: one byte a call, checking after every
// byte, and again in the given chunks, used in turn (no lengths: all in one
// call). Each write ends with the same closing character, which shows what
// is still pending. Both must then show the same: every cell, every row
// scrolled off, the cursor and the colour. No RunError may come out; the
// cursor stays in the window; every cell carries the initial colour or one
// that the console's colour held after some byte. Last, a sequence that is
// begun and not ended (the text's bytes made parameter characters) must
// change nothing that can be seen, byte by byte, until it is broken off.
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
#include "tests/support/screen_view.h"

namespace {

// ESC and '[' and this many parameter characters make the longest
// sequence the writer holds.
constexpr size_t LongestPendingParameters = 254;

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
}

void Begin(int columns, int rows) {
    Console::StartInMemory(columns, rows, true);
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

// What stands for the screen between two bytes of a sequence: it must not
// move while the sequence is collected.
struct Marks {
    Position Cursor;
    uint64_t ScrolledCount;
    uint8_t Attribute;
    friend bool operator==(Marks, Marks) = default;
};

Marks MarksNow() { return {Cursor(), Console::ScrolledRowCount(), Console::TextAttribute()}; }

// ESC, '[' and parameter characters made from the text's bytes, one call
// each, after which the writer holds them all: nothing may be shown or
// moved before the closing character breaks them off.
void CheckPendingIsNotShown(std::string_view text) {
    static constexpr std::string_view Parameters = "0123456789;=?";
    const Seen before = SeenNow();
    std::string sequence = "\x1b[";
    for (size_t i = 0; i < text.size() && i < LongestPendingParameters; ++i) {
        sequence.push_back(Parameters[static_cast<uint8_t>(text[i]) % Parameters.size()]);
    }
    for (const char c : sequence) {
        Write(std::string_view(&c, 1));
        if (!(MarksNow() == Marks{before.Cursor, before.ScrolledCount, before.Attribute})) {
            Fail("a sequence still pending moved the cursor, scrolled or changed the colour");
        }
    }
    if (!(SeenNow() == before)) Fail("a sequence still pending was shown");
    Write(std::string_view(&Closing, 1));
    if (SeenNow() == before) Fail("a broken-off sequence was not shown");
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
    const std::string_view closing(&Closing, 1);

    Begin(columns, rows);
    std::bitset<256> coloursHeld;
    coloursHeld.set(Console::TextAttribute());
    for (size_t i = 0; i < text.size(); ++i) {
        Write(text.substr(i, 1));
        coloursHeld.set(Console::TextAttribute());
    }
    Write(closing);
    const Seen byteByByte = SeenNow();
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
    Write(closing);
    if (!(SeenNow() == byteByByte)) Fail("the split over calls changed what is shown");

    CheckPendingIsNotShown(text);
    return 0;
}
