// The standard library and core/ alone.
#include <array>
#  include <string_view>
#include "core/utf8.h"
