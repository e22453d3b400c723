/*
 * Loads a font file into the caller's string and unpacks it when it starts with the gzip mark.
 * Read opens the path, ReadWhole empties the handle into the string, and Gunzip swaps the string's
 * content for the inflated bytes. Each step returns the words for a message, or an empty string on
 * success, and the bytes are of use only after success.
 */
#include "platform/console_font.h"

#include <zlib.h>

#include <cstdlib>

#include "platform/viewer_files.h"

namespace ConsoleFont {
namespace {

// The largest font worth reading: 512 glyphs of 32 by 32 with a Unicode
// table is well under this.
constexpr size_t LargestFont = 1 << 20;
constexpr std::string_view GzipMagic = "\x1F\x8B";

// Fonts are a few KB: the room grows a piece at a time, so that only
// what a font needs is ever touched.
constexpr size_t Piece = 16 * 1024;

// A read may bring less than a piece, so the string is trimmed to what came, and only a read of
// nothing ends the file. The size is tested after each piece, so the string can pass the limit by
// up to one piece before it is refused.
std::string ReadWhole(int handle, std::string& bytes) {
    bytes.clear();
    for (;;) {
        const size_t before = bytes.size();
        bytes.resize(before + Piece);
        size_t got = 0;
        const int error = ViewerFiles::Read(handle, bytes.data() + before, Piece, got);
        bytes.resize(before + got);
        if (error != 0) return "cannot be read: " + ViewerFiles::Words(error);
        if (got == 0) return {};
        if (bytes.size() > LargestFont) return "is too large for a console font";
    }
}

std::string Gunzip(std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return "cannot be uncompressed";
    stream.next_in = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string plain;
    int result = Z_OK;
    // The limit is on the output, because a small file can inflate to a huge one. Input that is
    // cut short ends the loop too, as inflate stops returning Z_OK once it can make no progress.
    while (result == Z_OK && plain.size() <= LargestFont) {
        const size_t before = plain.size();
        plain.resize(before + Piece);
        stream.next_out = reinterpret_cast<Bytef*>(plain.data() + before);
        stream.avail_out = static_cast<uInt>(Piece);
        result = inflate(&stream, Z_NO_FLUSH);
        plain.resize(before + Piece - stream.avail_out);
    }
    inflateEnd(&stream);
    // Tested before the result: a loop stopped by size may still hold Z_OK, which would be
    // reported as incomplete data.
    if (plain.size() > LargestFont) return "is too large for a console font";
    if (result != Z_STREAM_END) return "is not whole gzip data";
    bytes = std::move(plain);
    return {};
}

}  // namespace

std::string FromEnvironment() {
    const char* const chosen = std::getenv("QUORVIEW_FONT");
    // A std::string cannot be made from a null pointer, so an unset variable becomes an empty one.
    return chosen != nullptr ? chosen : "";
}

std::string Read(const std::string& path, std::string& bytes, bool& missing) {
    missing = false;
    const ViewerFiles::Opened opened = ViewerFiles::Open(path, true);
    switch (opened.Why) {
    case ViewerFiles::Refusal::None: break;
    case ViewerFiles::Refusal::Missing: missing = true; return "is missing (no such file)";
    case ViewerFiles::Refusal::Directory: return "is a directory";
    case ViewerFiles::Refusal::NotOrdinary: return "is not an ordinary file (a device, FIFO or socket)";
    case ViewerFiles::Refusal::Failed: return "cannot be read: " + ViewerFiles::Words(opened.Error);
    }
    std::string problem = ReadWhole(opened.Handle, bytes);
    // Closed before the problem is looked at, so a failed read releases the handle too.
    ViewerFiles::Close(opened.Handle);
    if (problem.empty() && bytes.starts_with(GzipMagic)) problem = Gunzip(bytes);
    return problem;
}

}  // namespace ConsoleFont
