// Pure, but for one system header.
#include <string>
#include <unistd.h>
