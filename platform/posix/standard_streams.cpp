#include "platform/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_io.h"

namespace StandardStreams {
namespace {

void WriteAll(int fd, std::string_view text) {
    size_t written = 0;
    HostIo::FullWrite(fd, text.data(), text.size(), written);
}

}  // namespace

void ToOutput(std::string_view text) { WriteAll(STDOUT_FILENO, text); }

void ToError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

bool ErrorIsTheScreen() {
    if (isatty(STDOUT_FILENO) != 1 || isatty(STDERR_FILENO) != 1) return false;
    struct stat output, error;
    if (fstat(STDOUT_FILENO, &output) != 0 || fstat(STDERR_FILENO, &error) != 0) return true;
    return output.st_rdev == error.st_rdev;
}

}  // namespace StandardStreams
