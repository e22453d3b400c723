// A header of the host layer.
#include "core/utf8.h"
#include "platform/files.h"
