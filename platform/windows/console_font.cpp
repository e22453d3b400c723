// Windows has no console fonts of the PSF kind: the font is the one
// QUORVIEW_FONT names, say Debian's default8x16.psf.gz copied over.
#include "platform/console_font.h"

#include <cstdlib>

namespace ConsoleFont {

std::string Path() {
    const char* const chosen = std::getenv("QUORVIEW_FONT");
    return chosen != nullptr ? chosen : "";
}

std::string Remedy() {
    return "set QUORVIEW_FONT to a PSF font of 8x16 glyphs, such as default8x16.psf.gz of Debian's console-data";
}

}  // namespace ConsoleFont
