/*
 * Reads the descriptive record at the end of a file and turns it into layout values or printable
 * lines. ReadTail fetches the file's last bytes through a handle, and LayoutOf and Describe each
 * take such a tail, find the record in it with RecordOf and pick out fields at fixed offsets. The
 * data type and file type bytes decide which of the other fields mean anything, so both callers
 * ask HasWidth and HasFlags before reading them. Nothing is kept between calls.
 */
#include "quorview/sauce.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "converter/include_grammar.h"
#include "core/cp437.h"
#include "platform/viewer_files.h"

namespace Sauce {
namespace {

constexpr std::string_view Id = "SAUCE00";
constexpr std::string_view CommentId = "COMNT";
constexpr size_t CommentLineSize = 64;
using IncludeGrammar::EndOfFileMark;

// Where the fields stand in the record.
struct Field {
    // Counted from the record's first byte: the title at 7 directly follows the seven characters
    // of Id, and the font name, 106 + 22, ends exactly at 128.
    size_t At;
    size_t Size;
};
constexpr Field Title{7, 35};
constexpr Field Author{42, 20};
constexpr Field Group{62, 20};
constexpr Field Date{82, 8};
constexpr size_t DataTypeAt = 94;
constexpr size_t FileTypeAt = 95;
constexpr size_t TInfo1At = 96;
constexpr size_t TInfo2At = 98;
constexpr size_t CommentsAt = 104;
constexpr size_t FlagsAt = 105;
constexpr Field FontName{106, 22};

// These values are also indices into DataTypes, so the order of that table must not change.
constexpr int CharacterData = 1;
constexpr int BinaryTextData = 5;
constexpr int XBinData = 6;

constexpr std::array<std::string_view, 9> DataTypes = {"None",       "Character", "Bitmap",  "Vector",    "Audio",
                                                        "BinaryText", "XBin",      "Archive", "Executable"};
constexpr std::array<std::string_view, 9> CharacterTypes = {"ASCII",   "ANSi",   "ANSiMation", "RIP script", "PCBoard",
                                                            "Avatar",  "HTML",   "Source",     "TundraDraw"};

// A text field: CP437 as UTF-8, padding of blanks or NULs cut.
std::string Text(std::string_view bytes) {
    // The first NUL ends the text whatever follows it, and only then are trailing blanks cut.
    // Leading blanks stay.
    size_t end = bytes.find('\0');
    if (end == std::string_view::npos) end = bytes.size();
    while (end > 0 && bytes[end - 1] == ' ') --end;
    std::string text;
    // The cast keeps codes from 128 up positive where char is signed.
    for (const char c : bytes.substr(0, end)) text.append(Cp437::GlyphUtf8(static_cast<uint8_t>(c)));
    return text;
}

std::string TextAt(std::string_view record, Field field) { return Text(record.substr(field.At, field.Size)); }

// Neither this nor Word checks its offset: `record` must be a whole record from RecordOf, not an
// empty one.
unsigned Byte(std::string_view record, size_t at) { return static_cast<uint8_t>(record[at]); }
// Low byte first: the bytes 0x50 0x00 give 80.
unsigned Word(std::string_view record, size_t at) { return Byte(record, at) | Byte(record, at + 1) << 8; }

// CCYYMMDD as YYYY-MM-DD; anything else as it stands.
std::string DateText(std::string_view record) {
    const std::string date = TextAt(record, Date);
    // Only the shape is checked, not the calendar: 19961332 becomes 1996-13-32.
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string TypeText(unsigned data, unsigned file) {
    // The type comes straight from the file, so it is checked before it indexes the table: 9 gives
    // "unknown (9)".
    if (data >= DataTypes.size()) return "unknown (" + std::to_string(data) + ")";
    std::string text(DataTypes[data]);
    if (data == CharacterData) {
        text += ", ";
        text += file < CharacterTypes.size() ? std::string(CharacterTypes[file]) : "type " + std::to_string(file);
    } else if (data != BinaryTextData && data != XBinData && data != 0) {
        text += ", type " + std::to_string(file);
    }
    return text;
}

std::string Line(std::string_view name, const std::string& value) { return std::string(name) + ": " + value + "\n"; }

// The character types whose TInfo1 and TInfo2 are the width and the lines.
bool HasWidth(unsigned data, unsigned file) {
    // Of the character types this leaves out RIP script (3), HTML (6) and Source (7).
    return (data == CharacterData && (file <= 2 || file == 4 || file == 5 || file == 8)) || data == XBinData;
}

// The types whose flags give iCE colours, letter spacing and aspect ratio.
bool HasFlags(unsigned data, unsigned file) { return (data == CharacterData && file <= 2) || data == BinaryTextData; }

// Bit 0 is iCE colours, bits 1 and 2 the spacing, bits 3 and 4 the aspect ratio. Flags 13 (binary
// 01101) give yes, "9 pixels" and "legacy (stretched)". The mask of 3 keeps each index inside its
// four entries.
std::string FlagLines(unsigned flags) {
    static constexpr std::array<std::string_view, 4> spacing = {"not given", "8 pixels", "9 pixels", "unknown"};
    static constexpr std::array<std::string_view, 4> aspect = {"not given", "legacy (stretched)", "square", "unknown"};
    return Line("iCE colours", (flags & 1) ? "yes (no blinking: bright backgrounds)" : "no") +
           Line("Letter spacing", std::string(spacing[(flags >> 1) & 3])) +
           Line("Aspect ratio", std::string(aspect[(flags >> 3) & 3]));
}

// The view returned points into the caller's tail and lives no longer than it. The size is checked
// first because the subtraction would otherwise wrap.
std::string_view RecordOf(std::string_view tail) {
    if (tail.size() < RecordSize) return {};
    const std::string_view record = tail.substr(tail.size() - RecordSize);
    return record.starts_with(Id) ? record : std::string_view();
}

}  // namespace

Layout LayoutOf(std::string_view tail) {
    const std::string_view record = RecordOf(tail);
    if (record.empty()) return {};
    Layout layout{.Present = true};
    const unsigned data = Byte(record, DataTypeAt);
    const unsigned file = Byte(record, FileTypeAt);
    if (HasWidth(data, file)) {
        layout.Width = static_cast<int>(Word(record, TInfo1At));
        layout.Lines = static_cast<int>(Word(record, TInfo2At));
    } else if (data == BinaryTextData) {
        // Binary text keeps half its width in the file type byte: 80 means 160 columns, and 510 is
        // the widest it can say.
        layout.Width = static_cast<int>(file * 2);
    }
    if (HasFlags(data, file)) {
        const unsigned flags = Byte(record, FlagsAt);
        layout.Ice = (flags & 1) != 0;
        const unsigned spacing = (flags >> 1) & 3;
        // Both 0 (not given) and 3 (unknown) come out as 0.
        layout.LetterSpacing = spacing == 1 ? 8 : spacing == 2 ? 9 : 0;
        layout.FontName = TextAt(record, FontName);
    }
    return layout;
}

std::string Describe(std::string_view tail) {
    const std::string_view record = RecordOf(tail);
    if (record.empty()) return {};
    const unsigned data = Byte(record, DataTypeAt);
    const unsigned file = Byte(record, FileTypeAt);
    std::string text = Line("Title", TextAt(record, Title)) + Line("Author", TextAt(record, Author)) +
                       Line("Group", TextAt(record, Group)) + Line("Date", DateText(record)) +
                       Line("File type", TypeText(data, file));
    if (HasWidth(data, file)) {
        text += Line("Width", std::to_string(Word(record, TInfo1At)) + " columns");
        text += Line("Lines", std::to_string(Word(record, TInfo2At)));
    } else if (data == BinaryTextData) {
        text += Line("Width", std::to_string(file * 2) + " columns");
    }
    if (HasFlags(data, file)) {
        text += FlagLines(Byte(record, FlagsAt));
        const std::string font = TextAt(record, FontName);
        if (!font.empty()) text += Line("Font", font);
    }
    const size_t comments = Byte(record, CommentsAt);
    // Two comment lines make a block of 5 + 2 * 64 = 133 bytes, so the tail must hold at least
    // 261. That test comes before the substr, whose unsigned offset would wrap on a shorter tail.
    // A count with no CommentId at the expected place adds no lines.
    const size_t block = CommentId.size() + comments * CommentLineSize;
    if (comments > 0 && tail.size() >= RecordSize + block &&
        tail.substr(tail.size() - RecordSize - block).starts_with(CommentId)) {
        const std::string_view lines = tail.substr(tail.size() - RecordSize - block + CommentId.size(), block - CommentId.size());
        for (size_t i = 0; i < comments; ++i) text += Line("Comment", Text(lines.substr(i * CommentLineSize, CommentLineSize)));
    }
    return text;
}

std::string ReadTail(int handle) {
    uint64_t length = 0;
    if (ViewerFiles::Length(handle, length) != 0 || length < RecordSize) return {};
    const uint64_t from = length > LargestTail ? length - LargestTail : 0;
    std::string tail(static_cast<size_t>(length - from), '\0');
    size_t got = 0;
    // A short read counts as a failure, since the record is found by its distance from the tail's
    // end.
    if (ViewerFiles::ReadAt(handle, from, tail.data(), tail.size(), got) != 0 || got != tail.size()) return {};
    // No record at the end: nothing to look for, and a file without a
    // mark is not read through twice.
    if (RecordOf(tail).empty()) return {};
    // A mark in the tail: what follows the first of them is never drawn.
    if (const size_t mark = tail.find(EndOfFileMark); mark != std::string::npos) return tail.substr(mark + 1);
    // Otherwise a mark before the tail, looked for in large blocks.
    std::string block(256 * 1024, '\0');
    // Advances by what was really read, so a short read leaves no gap. A read of nothing has to
    // return, or the loop would never end.
    for (uint64_t at = 0; at < from; at += got) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(block.size(), from - at));
        if (ViewerFiles::ReadAt(handle, at, block.data(), wanted, got) != 0 || got == 0) return {};
        if (std::string_view(block.data(), got).find(EndOfFileMark) != std::string_view::npos) return tail;
    }
    return {};
}

}  // namespace Sauce
