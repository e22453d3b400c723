// The viewer built without libpng: --png says how to get it, and no font
// is read.
#include "quorview/fonts.h"
#include "quorview/png_picture.h"

namespace {
constexpr const char* Missing =
    "this quorview was built without libpng: apt-get install libpng-dev zlib1g-dev, then run make again";
}

namespace PngPicture {

std::string Make(const std::string&, const Style&, const PsfFont::Font&, const std::string&) { return Missing; }

void Abandon() {}

}  // namespace PngPicture

namespace Fonts {

std::string Load(const std::optional<std::string>&, std::string_view, PsfFont::Font&, std::string& notServed) {
    notServed.clear();
    return Missing;
}

std::string ServedBy(std::string_view) { return {}; }

}  // namespace Fonts
