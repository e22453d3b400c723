// Windows has no console fonts of the PSF kind: the font is the one
// QUORVIEW_FONT or --font names, say Debian's default8x16.psf.gz copied
// over.
#include "platform/console_font.h"

namespace ConsoleFont {

std::string Folder() { return ""; }

std::string Remedy() {
    return "set QUORVIEW_FONT or give --font: a PSF font of 8x16 glyphs, such as default8x16.psf.gz of Debian's "
           "console-data";
}

}  // namespace ConsoleFont
