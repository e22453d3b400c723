// A POSIX host's console font: Debian's console-data.
#include "platform/console_font.h"

#include <cstdlib>

namespace ConsoleFont {

std::string Path() {
    const char* const chosen = std::getenv("QUORVIEW_FONT");
    return chosen != nullptr && *chosen != '\0' ? chosen : DefaultPath;
}

std::string Remedy() { return std::string("apt-get install ") + Package; }

}  // namespace ConsoleFont
