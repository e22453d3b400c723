// The first-field rule of InputField, for any typed line.
//
// Input: columns, rows (each 1 to 255), a prompt length, then keys: 13 is
// Enter, 8 Backspace, 27 Esc, 127 the Left arrow, 0 a key without a
// character, 16 makes the next byte a character whatever it is, and every
// other byte is that character. InputField is called once for every line the
// keys make. Each call must give the first field of the line as typed and
// edited, and leave the cursor where the line's end and the new line put it;
// FirstField must follow the rule for any bytes at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/console.h"
#include "ansi/run_error.h"
#include "platform/keyboard.h"
#include "tests/support/test_key_source.h"

namespace {

using Keyboard::Key;
using Keyboard::KeyKind;

constexpr size_t MaxTyped = 255;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "input_field_fuzz: %s\n", what);
    std::abort();
}

// The rule, character by character: blanks before the field are skipped; a
// field that opens with a double quote ends at the next one, any other at
// the first comma; either may run to the end of the line.
std::string RuleField(std::string_view line) {
    enum class Part { Leading, Quoted, Plain } part = Part::Leading;
    std::string field;
    for (const char c : line) {
        if (part == Part::Leading) {
            if (c == ' ' || c == '\t' || c == '\n') continue;
            part = c == '"' ? Part::Quoted : Part::Plain;
            if (part == Part::Quoted) continue;
        }
        if ((part == Part::Quoted && c == '"') || (part == Part::Plain && c == ',')) break;
        field.push_back(c);
    }
    return field;
}

// Where the console's cursor stands, in screen terms, as the keys move it:
// echoes wrap and scroll, Backspace steps back a cell and cannot leave the
// window's top-left cell.
struct Cursor {
    int Rows;
    int Columns;
    int Row;
    int Column;
    bool Wrap;

    void Write(size_t count) {
        if (count == 0) return;
        if (Wrap) {
            Row = Rows;
            Column = 1;
            Wrap = false;
        }
        for (size_t i = 1; i <= count; ++i) {
            if (Column < Columns) {
                ++Column;
                continue;
            }
            Column = 1;
            if (Row < Rows) {
                ++Row;
            } else if (i == count) {
                Wrap = true;
            }
        }
    }
    bool StepBack() {
        if (Wrap) {
            Wrap = false;
            Column = Columns;
        } else if (Column > 1) {
            --Column;
        } else if (Row > 1) {
            --Row;
            Column = Columns;
        } else {
            return false;
        }
        return true;
    }
    void NewLine() {
        if (Wrap) {
            Row = Rows;
            Wrap = false;
        }
        Column = 1;
        if (Row < Rows) ++Row;
    }
};

void EraseOne(std::string& typed, Cursor& cursor) {
    if (!typed.empty() && cursor.StepBack()) typed.pop_back();
}

// The line the keys leave typed, up to their Enter.
std::string TypedLine(const std::vector<Key>& keys, Cursor& cursor) {
    std::string typed;
    for (const Key& key : keys) {
        switch (key.Kind) {
        case KeyKind::Character:
            if (typed.size() < MaxTyped) {
                typed.push_back(static_cast<char>(key.Code));
                cursor.Write(1);
            }
            break;
        case KeyKind::Backspace:
        case KeyKind::LeftArrow:
            EraseOne(typed, cursor);
            break;
        case KeyKind::Escape:
            for (size_t n = typed.size(); n > 0; --n) EraseOne(typed, cursor);
            break;
        case KeyKind::Enter:
        case KeyKind::Ignored:
            break;
        }
    }
    cursor.NewLine();
    return typed;
}

std::vector<std::vector<Key>> LinesOfKeys(const uint8_t* data, size_t size) {
    std::vector<std::vector<Key>> lines(1);
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        if (byte == 13) {
            lines.emplace_back();
            continue;
        }
        Key key{KeyKind::Character, byte};
        if (byte == 8) key = {KeyKind::Backspace, 8};
        if (byte == 27) key = {KeyKind::Escape, 27};
        if (byte == 127) key = {KeyKind::LeftArrow, 0};
        if (byte == 0) key = {KeyKind::Ignored, 0};
        if (byte == 16 && i + 1 < size) key = {KeyKind::Character, data[++i]};
        lines.back().push_back(key);
    }
    return lines;
}

void CheckFirstFieldAlone(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (Console::FirstField(line) != RuleField(line)) Fail("FirstField does not follow the rule");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckFirstFieldAlone(data, size);
    if (size < 3) return 0;
    const int columns = 1 + data[0] % 255;
    const int rows = 1 + data[1] % 255;
    const std::string prompt(data[2] % 100, 'P');
    const std::vector<std::vector<Key>> lines = LinesOfKeys(data + 3, size - 3);

    Console::StartInMemory(columns, rows);
    std::vector<Key> keys;
    for (const std::vector<Key>& line : lines) {
        keys.insert(keys.end(), line.begin(), line.end());
        keys.push_back({KeyKind::Enter, 13});
    }
    TestKeySource::StartTyped(keys);

    Cursor cursor{rows, columns, 1, 1, false};
    for (const std::vector<Key>& line : lines) {
        std::string field;
        try {
            field = Console::InputField(prompt);
        } catch (const RunError&) {
            Fail("InputField raised RunError");
        }
        cursor.Write(prompt.size());
        const std::string typed = TypedLine(line, cursor);
        if (field != RuleField(typed)) Fail("the field is not the typed line's first field");
        if (Console::CursorRow() != cursor.Row || Console::CursorColumn() != cursor.Column) {
            Fail("the cursor is not at the start of the row after the line");
        }
        // No scroll is held back after the line: a character written now
        // does not scroll first (and goes on the screen before the next
        // prompt).
        const uint64_t scrolled = Console::ScrolledRowCount();
        Console::PutText(".");
        if (Console::ScrolledRowCount() != scrolled) Fail("a scroll is held back after the line");
        cursor.Write(1);
    }
    return 0;
}
