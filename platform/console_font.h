// The host's console fonts, the PC's text-mode fonts in PSF files (see
// psf_font.h for their glyphs): where they are, and their bytes.
#pragma once

#include <string>

namespace ConsoleFont {

// Debian's console fonts, and the package that brings them.
inline constexpr const char* Package = "console-data";

// The folder of the host's console fonts, ending in '/':
// /usr/share/consolefonts/ on a POSIX host; empty on Windows, which has no
// fonts of this kind.
std::string Folder();

// $QUORVIEW_FONT when it is set and not empty; empty otherwise.
std::string FromEnvironment();

// What to do when the host's fonts are missing, for the end of a one-line
// message: "apt-get install console-data" on a POSIX host; on Windows, set
// QUORVIEW_FONT or give --font.
std::string Remedy();

// The whole font file at `path`, uncompressed when it is gzip. Only an
// ordinary file is read; anything else is refused at once. Empty when the
// bytes are in `bytes`; otherwise what is wrong, for the end of a message
// ("no such file", "is not an ordinary file...", "cannot be read: ..."),
// with `missing` set when the file is not there at all.
std::string Read(const std::string& path, std::string& bytes, bool& missing);

}  // namespace ConsoleFont
