/*
 * Turns the bytes of a console font into 256 glyph bitmaps, one for each character code. Parse
 * reads either version's header into one Layout, has Refusal check it, picks a glyph for each
 * code, through the Unicode table where that applies, and copies its rows. That order is needed:
 * the table walk and the copy rely on the sizes Refusal has accepted.
 */
#include "core/psf_font.h"

#include <cstring>
#include <vector>

#include "core/cp437.h"

namespace PsfFont {
namespace {

constexpr std::string_view Psf1Magic = "\x36\x04";
constexpr std::string_view Psf2Magic = "\x72\xB5\x4A\x86";
constexpr size_t Psf1HeaderSize = 4;
constexpr size_t Psf2HeaderSize = 32;
constexpr uint8_t Psf1HasTable = 0x02;
constexpr uint8_t Psf1Has512 = 0x01;
constexpr uint32_t Psf2HasTable = 0x01;

// Where the glyphs and the Unicode table stand in the file.
struct Layout {
    size_t Start = 0;
    size_t GlyphBytes = 0;
    size_t Count = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    bool Table = false;
    bool Utf8Table = false;  // version 2's; version 1's is of 16-bit words
};

uint8_t Byte(std::string_view file, size_t at) { return static_cast<uint8_t>(file[at]); }
// Little-endian; the four bytes from `at` must lie inside the file. The top byte is widened before
// its shift, since 0x80 or more moved up 24 places does not fit an int.
uint32_t Word32(std::string_view file, size_t at) {
    return Byte(file, at) | Byte(file, at + 1) << 8 | Byte(file, at + 2) << 16 |
           static_cast<uint32_t>(Byte(file, at + 3)) << 24;
}

bool ReadLayout(std::string_view file, Layout& layout) {
    if (file.size() >= Psf1HeaderSize && file.starts_with(Psf1Magic)) {
        const uint8_t mode = Byte(file, 2);
        // Version 1 stores no width, and its one size byte is both the height and the bytes of a
        // glyph.
        layout = Layout{.Start = Psf1HeaderSize, .GlyphBytes = Byte(file, 3), .Count = (mode & Psf1Has512) ? 512u : 256u,
                        .Width = GlyphWidth, .Height = Byte(file, 3), .Table = (mode & Psf1HasTable) != 0,
                        .Utf8Table = false};
        return true;
    }
    if (file.size() >= Psf2HeaderSize && file.starts_with(Psf2Magic)) {
        layout = Layout{.Start = Word32(file, 8), .GlyphBytes = Word32(file, 20), .Count = Word32(file, 16),
                        .Width = Word32(file, 28), .Height = Word32(file, 24),
                        .Table = (Word32(file, 12) & Psf2HasTable) != 0, .Utf8Table = true};
        return true;
    }
    return false;
}

std::string Shape(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// What keeps the layout's glyphs from being taken; empty when nothing.
std::string Refusal(std::string_view file, const Layout& layout) {
    const bool heightTaken = layout.Height >= LowestHeight && layout.Height <= HighestHeight;
    if (layout.Width != GlyphWidth || !heightTaken) {
        return "has glyphs of " + Shape(layout.Width, layout.Height) + "; quorview takes 8x8 to 8x32";
    }
    if (layout.GlyphBytes != layout.Height) {
        return "has glyphs of " + Shape(layout.Width, layout.Height) + " stored in " + std::to_string(layout.GlyphBytes) +
               " bytes each, where " + Shape(layout.Width, layout.Height) + " takes " + std::to_string(layout.Height);
    }
    if (layout.Count < 256) return "has " + std::to_string(layout.Count) + " glyphs, fewer than 256";
    // GlyphBytes is 8 to 32 by now, so the division is never by zero, and dividing avoids a
    // product of large header values. 256 glyphs of 16 bytes need 4,096 bytes after Start; with
    // 4,095 the quotient is 255 and the font is refused.
    if (layout.Start > file.size() || (file.size() - layout.Start) / layout.GlyphBytes < layout.Count) {
        return "is cut short";
    }
    return {};
}

// One UTF-8 character of the table at `at`, moved past; U+FFFD for bytes
// that are not one.
char32_t NextCharacter(std::string_view table, size_t& at) {
    const uint8_t first = static_cast<uint8_t>(table[at++]);
    if (first < 0x80) return first;
    const int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    // Keeps the lead byte's own bits: E2 96 88 gives 2, then 0x96, then 0x2588.
    char32_t c = first & (0x3F >> more);
    for (int i = 0; i < more; ++i, ++at) {
        // The byte that breaks a character off is not consumed, so an end mark 0xFF there still
        // ends its glyph's entry.
        if (at >= table.size() || (static_cast<uint8_t>(table[at]) & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (static_cast<uint8_t>(table[at]) & 0x3F);
    }
    return c;
}

// The characters the table gives each glyph, sequences left out: for each
// code of CP437, the first glyph that names its character, or -1.
std::array<int, 256> GlyphsOfCodes(std::string_view file, const Layout& layout) {
    std::array<int, 256> glyphOf;
    glyphOf.fill(-1);
    std::string_view table = file.substr(layout.Start + layout.Count * layout.GlyphBytes);
    const auto name = [&glyphOf](char32_t c, size_t glyph) {
        const int code = Cp437::FromUnicode(c);
        if (code >= 0 && glyphOf[code] < 0) glyphOf[code] = static_cast<int>(glyph);
    };
    size_t at = 0;
    for (size_t glyph = 0; glyph < layout.Count && at < table.size(); ++glyph) {
        bool inSequence = false;
        if (layout.Utf8Table) {
            // 0xFF ends a glyph's entry and 0xFE begins a sequence; neither byte occurs in UTF-8.
            // After the first 0xFE the entry's characters are read only to get past them.
            while (at < table.size() && Byte(table, at) != 0xFF) {
                if (Byte(table, at) == 0xFE) {
                    inSequence = true;
                    ++at;
                    continue;
                }
                const char32_t c = NextCharacter(table, at);
                if (!inSequence) name(c, glyph);
            }
            ++at;
        } else {
            // The same marks as 16-bit words, 0xFFFF and 0xFFFE. A lone last byte is left unread.
            for (; at + 1 < table.size(); at += 2) {
                const uint16_t word = static_cast<uint16_t>(Byte(table, at) | Byte(table, at + 1) << 8);
                if (word == 0xFFFF) break;
                if (word == 0xFFFE) inSequence = true;
                else if (!inSequence) name(word, glyph);
            }
            at += 2;
        }
    }
    return glyphOf;
}

}  // namespace

std::string Parse(std::string_view file, Order order, Font& font) {
    Layout layout;
    if (!ReadLayout(file, layout)) return "is not a PSF console font";
    if (std::string refusal = Refusal(file, layout); !refusal.empty()) return refusal;
    std::array<int, 256> glyphOf;
    glyphOf.fill(-1);
    if (order == Order::Cp437 && layout.Table) glyphOf = GlyphsOfCodes(file, layout);
    // Starts with zeroed glyphs, so the rows past Height stay 0 after the copy. On a refusal
    // `font` has not been touched.
    font = Font{.Height = static_cast<int>(layout.Height), .Glyphs = {}};
    for (size_t code = 0; code < font.Glyphs.size(); ++code) {
        // The glyph at the code's own place exists because at least 256 are required; a named one
        // may lie past 255 in a larger font.
        const size_t glyph = glyphOf[code] >= 0 ? static_cast<size_t>(glyphOf[code]) : code;
        std::memcpy(font.Glyphs[code].data(), file.data() + layout.Start + glyph * layout.GlyphBytes, layout.GlyphBytes);
    }
    return {};
}

}  // namespace PsfFont
