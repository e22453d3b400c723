// The viewer built without libpng: --png says how to get it.
#include "quorview/png_picture.h"

namespace PngPicture {

std::string Make(const std::string&, Display::Size, const std::string&) {
    return "this quorview was built without libpng: apt-get install libpng-dev zlib1g-dev, then build it again";
}

}  // namespace PngPicture
