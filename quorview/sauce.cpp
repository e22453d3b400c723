#include "quorview/sauce.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/cp437.h"

namespace Sauce {
namespace {

constexpr std::string_view Id = "SAUCE00";
constexpr std::string_view CommentId = "COMNT";
constexpr size_t CommentLineSize = 64;
constexpr char EndOfFileMark = 26;

// Where the fields stand in the record.
struct Field {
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

constexpr int CharacterData = 1;
constexpr int BinaryTextData = 5;
constexpr int XBinData = 6;

constexpr std::array<std::string_view, 9> DataTypes = {"None",       "Character", "Bitmap",  "Vector",    "Audio",
                                                        "BinaryText", "XBin",      "Archive", "Executable"};
constexpr std::array<std::string_view, 9> CharacterTypes = {"ASCII",   "ANSi",   "ANSiMation", "RIP script", "PCBoard",
                                                            "Avatar",  "HTML",   "Source",     "TundraDraw"};

// A text field: CP437 as UTF-8, padding of blanks or NULs cut.
std::string Text(std::string_view bytes) {
    size_t end = bytes.find('\0');
    if (end == std::string_view::npos) end = bytes.size();
    while (end > 0 && bytes[end - 1] == ' ') --end;
    std::string text;
    for (const char c : bytes.substr(0, end)) text.append(Cp437::GlyphUtf8(static_cast<uint8_t>(c)));
    return text;
}

std::string TextAt(std::string_view record, Field field) { return Text(record.substr(field.At, field.Size)); }

unsigned Byte(std::string_view record, size_t at) { return static_cast<uint8_t>(record[at]); }
unsigned Word(std::string_view record, size_t at) { return Byte(record, at) | Byte(record, at + 1) << 8; }

// CCYYMMDD as YYYY-MM-DD; anything else as it stands.
std::string DateText(std::string_view record) {
    const std::string date = TextAt(record, Date);
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string TypeText(unsigned data, unsigned file) {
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
    return (data == CharacterData && (file <= 2 || file == 4 || file == 5 || file == 8)) || data == XBinData;
}

// The types whose flags give iCE colours, letter spacing and aspect ratio.
bool HasFlags(unsigned data, unsigned file) { return (data == CharacterData && file <= 2) || data == BinaryTextData; }

std::string FlagLines(unsigned flags) {
    static constexpr std::array<std::string_view, 4> spacing = {"not given", "8 pixels", "9 pixels", "unknown"};
    static constexpr std::array<std::string_view, 4> aspect = {"not given", "legacy (stretched)", "square", "unknown"};
    return Line("iCE colours", (flags & 1) ? "yes (no blinking: bright backgrounds)" : "no") +
           Line("Letter spacing", std::string(spacing[(flags >> 1) & 3])) +
           Line("Aspect ratio", std::string(aspect[(flags >> 3) & 3]));
}

}  // namespace

std::string Describe(std::string_view tail) {
    if (tail.size() < RecordSize) return {};
    const std::string_view record = tail.substr(tail.size() - RecordSize);
    if (!record.starts_with(Id)) return {};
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
    const size_t block = CommentId.size() + comments * CommentLineSize;
    if (comments > 0 && tail.size() >= RecordSize + block &&
        tail.substr(tail.size() - RecordSize - block).starts_with(CommentId)) {
        const std::string_view lines = tail.substr(tail.size() - RecordSize - block + CommentId.size(), block - CommentId.size());
        for (size_t i = 0; i < comments; ++i) text += Line("Comment", Text(lines.substr(i * CommentLineSize, CommentLineSize)));
    }
    return text;
}

std::string ReadTail(const std::string& path, std::string& problem) {
    problem.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return {};
    }
    // The first mark, in large blocks; only what follows it is the tail.
    std::string block(256 * 1024, '\0');
    long markEnd = -1;
    for (long at = 0; markEnd < 0;) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0) break;
        if (const void* mark = std::memchr(block.data(), EndOfFileMark, got)) {
            markEnd = at + static_cast<long>(static_cast<const char*>(mark) - block.data()) + 1;
        }
        at += static_cast<long>(got);
    }
    std::string tail;
    if (markEnd >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        const long from = std::max(markEnd, end - static_cast<long>(LargestTail));
        tail.resize(static_cast<size_t>(end - from));
        if (std::fseek(file, from, SEEK_SET) != 0 || std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
            tail.clear();
        }
    }
    if (std::ferror(file)) problem = std::string("read failed: ") + std::strerror(errno);
    std::fclose(file);
    return tail;
}

}  // namespace Sauce
