// A POSIX host's console fonts: Debian's console-data.
#include "platform/console_font.h"

namespace ConsoleFont {

std::string Folder() { return "/usr/share/consolefonts/"; }

std::string Remedy() { return std::string("apt-get install ") + Package; }

}  // namespace ConsoleFont
