// The font a picture is drawn with: --font's file, or the one a SAUCE
// record names, or $QUORVIEW_FONT, or the default: IBM's VGA font, which
// Debian's console fonts hold as cp865-8x16 (code page 865, which differs
// from 437 in three codes) and cp850-8x16 (which has those three glyphs).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/psf_font.h"

namespace Fonts {

// The font to draw with, in `font`. `file`: --font's; `sauceName`: the
// font a SAUCE record names, empty for none. A name that no host font
// serves leaves the default, and `notServed` says so for a warning.
// Empty when the font is loaded; otherwise what is wrong, for a one-line
// message.
std::string Load(const std::optional<std::string>& file, std::string_view sauceName, PsfFont::Font& font,
                 std::string& notServed);

// The host's font files that serve a SAUCE font name, for --info ("cp850-8x14.psf.gz");
// empty when none does.
std::string ServedBy(std::string_view sauceName);

}  // namespace Fonts
