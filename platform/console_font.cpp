/*
 * Load turns a PSF file into the glyph table in three steps: ReadWhole fetches the bytes through
 * zlib, Layout works out from the header where the glyphs lie, and Load checks the bounds and
 * copies. Each step reports failure as a piece of message text, with an empty string for success,
 * and the first problem ends the load. The caller's glyphs are written only after every check has
 * passed.
 */
#include "platform/console_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ConsoleFont {
namespace {

constexpr const char* Missing = "no such file";
// The largest font worth reading: 512 glyphs of 32 by 32 with a Unicode
// table is well under this.
constexpr size_t LargestFont = 1 << 20;

struct Psf1Header {
    static constexpr uint8_t Magic[2] = {0x36, 0x04};
    static constexpr size_t Size = 4;
};
struct Psf2Header {
    static constexpr uint8_t Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
    static constexpr size_t Size = 32;
};

uint32_t LittleEndian32(const uint8_t* bytes) {
    // The top byte is widened first because shifting a promoted int by 24 could reach its sign
    // bit; the lower three bytes fit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The whole file, uncompressed when it is gzip (gzread passes other files
// through as they are).
std::string ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    if (path.empty()) return Missing;
    const gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return errno == ENOENT ? Missing : std::string("cannot be read: ") + std::strerror(errno);
    // One byte beyond the limit tells a file of exactly LargestFont bytes from a longer one,
    // without reading the rest.
    bytes.resize(LargestFont + 1);
    size_t total = 0;
    std::string problem;
    for (;;) {
        const int got = gzread(file, bytes.data() + total, static_cast<unsigned>(bytes.size() - total));
        if (got < 0) {
            int code = 0;
            // The message is copied into the string here because gzclose frees the text gzerror
            // points to.
            problem = std::string("cannot be read: ") + gzerror(file, &code);
            break;
        }
        total += static_cast<size_t>(got);
        if (got == 0 || total == bytes.size()) break;
    }
    gzclose(file);
    if (problem.empty() && total > LargestFont) problem = "is too large for a console font";
    bytes.resize(total);
    return problem;
}

std::string Size(uint32_t width, uint32_t height) {
    return "has glyphs of " + std::to_string(width) + "x" + std::to_string(height) + ", not 8x16";
}

// Where the glyphs start, their size and count, from either header; an
// empty problem when it is a font this module takes.
std::string Layout(const std::vector<uint8_t>& font, size_t& start, size_t& glyphBytes, size_t& count) {
    if (font.size() >= Psf1Header::Size && std::memcmp(font.data(), Psf1Header::Magic, 2) == 0) {
        start = Psf1Header::Size;
        glyphBytes = font[3];
        count = (font[2] & 0x01) ? 512 : 256;
        // PSF1 glyphs are always 8 wide, so bytes per glyph equals height: a 14 here gives "has
        // glyphs of 8x14, not 8x16".
        if (glyphBytes != GlyphHeight) return Size(8, static_cast<uint32_t>(glyphBytes));
        return {};
    }
    if (font.size() >= Psf2Header::Size && std::memcmp(font.data(), Psf2Header::Magic, 4) == 0) {
        start = LittleEndian32(&font[8]);
        count = LittleEndian32(&font[16]);
        glyphBytes = LittleEndian32(&font[20]);
        const uint32_t height = LittleEndian32(&font[24]);
        const uint32_t width = LittleEndian32(&font[28]);
        if (width != GlyphWidth || height != GlyphHeight || glyphBytes != GlyphHeight) return Size(width, height);
        return {};
    }
    return "is not a PSF console font";
}

}  // namespace

std::string Load(const std::string& path, Glyphs& glyphs) {
    std::vector<uint8_t> font;
    if (std::string problem = ReadWhole(path, font); !problem.empty()) return problem;
    size_t start = 0;
    size_t glyphBytes = 0;
    size_t count = 0;
    if (std::string problem = Layout(font, start, glyphBytes, count); !problem.empty()) return problem;
    if (count < glyphs.size()) return "has " + std::to_string(count) + " glyphs, fewer than 256";
    // The first test keeps the unsigned subtraction from wrapping. With start 4, 4100 bytes hold
    // 4096 / 16 = 256 glyphs and pass; 4099 bytes give 255 and fail.
    if (start > font.size() || (font.size() - start) / GlyphHeight < glyphs.size()) return "is cut short";
    for (size_t code = 0; code < glyphs.size(); ++code) {
        std::memcpy(glyphs[code].data(), font.data() + start + code * GlyphHeight, GlyphHeight);
    }
    return {};
}

// Compares the text itself, so Load must hand Missing on unaltered.
bool IsMissing(const std::string& problem) { return problem == Missing; }

}  // namespace ConsoleFont
