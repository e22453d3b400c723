/*
 * Feeds the source file to the ANSI writer block by block until an empty block comes, either
 * straight through or metered by Pace. Afterwards the screen's cells are read back to find where
 * the picture ends, so the cursor is placed only once the show is over.
 */
#include "quorview/picture.h"

#include <algorithm>
#include <string_view>

#include "ansi/ansi_writer.h"
#include "ansi/console.h"
#include "quorview/pace.h"
#include "quorview/source_file.h"

namespace Picture {
namespace {

void ShowAtOnce() {
    for (std::string_view block = SourceFile::NextBlock(); !block.empty(); block = SourceFile::NextBlock()) {
        AnsiWriter::WriteText(block);
    }
}

// False when a key ended the show.
bool WritePaced(std::string_view bytes) {
    while (!bytes.empty()) {
        // Pace may owe more than this block holds. Only what was written is reported as sent, so
        // the rest stays due for the next block.
        const size_t due = static_cast<size_t>(std::min<uint64_t>(Pace::BytesDue(), bytes.size()));
        if (due > 0) {
            AnsiWriter::WriteText(bytes.substr(0, due));
            bytes.remove_prefix(due);
            Pace::Sent(due);
            Console::Refresh();
        }
        // Asked on every round, even when no byte was due, so a slow line does not delay the key.
        if (Console::KeyPressed()) return false;
        if (!bytes.empty()) Pace::WaitForNextByte();
    }
    return true;
}

Outcome ShowPaced(uint64_t baud) {
    Pace::Start(baud);
    for (std::string_view block = SourceFile::NextBlock(); !block.empty(); block = SourceFile::NextBlock()) {
        if (!WritePaced(block)) return Outcome::EndedByKey;
    }
    return Outcome::Whole;
}

// Blanks on black look like the empty screen; any other cell is picture.
bool ShowsSomething(Console::Cell cell) {
    const bool blank = cell.Character == ' ' || cell.Character == 0 || cell.Character == 255;
    // Bits 4 to 6 are the background: a blank with attribute 0x17 counts as picture, one with 0x07
    // does not.
    return !blank || (cell.Attribute & 0x70) != 0;
}

int LowestRowShown() {
    for (int row = Console::ScreenRows(); row > 0; --row) {
        for (int column = 1; column <= Console::ScreenColumns(); ++column) {
            if (ShowsSomething(Console::CellAt(row, column))) return row;
        }
    }
    return 0;
}

}  // namespace

Outcome Show(uint64_t baud) {
    if (baud == 0) {
        ShowAtOnce();
        return Outcome::Whole;
    }
    return ShowPaced(baud);
}

void PlaceCursorBelowPicture() {
    const int row = std::max<int>(Console::CursorRow(), LowestRowShown());
    Console::MoveCursor(static_cast<int16_t>(row), 1);
}

}  // namespace Picture
