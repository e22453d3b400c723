/*
 * Writes text to the two standard descriptors. ToOutput turns a failed write's errno into an error
 * number, ToOutputChecked hands the errno back as it is, and ToError drops it.
 */
#include "platform/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/host_io.h"

namespace StandardStreams {
namespace {

int WriteAll(int fd, std::string_view text) {
    size_t written = 0;
    const int error = HostIo::FullWrite(fd, text.data(), text.size(), written);
    return error == 0 ? 0 : HostFiles::ErrorNumberFor(error);
}

}  // namespace

int ToOutput(std::string_view text) { return WriteAll(STDOUT_FILENO, text); }

void ToError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

int ToOutputChecked(std::string_view text) { return HostIo::CheckedWrite(STDOUT_FILENO, text.data(), text.size()); }

bool ErrorIsTheScreen() {
    if (isatty(STDOUT_FILENO) != 1 || isatty(STDERR_FILENO) != 1) return false;
    struct stat output, error;
    // Two terminals that cannot be told apart count as the same one.
    if (fstat(STDOUT_FILENO, &output) != 0 || fstat(STDERR_FILENO, &error) != 0) return true;
    return output.st_rdev == error.st_rdev;
}

}  // namespace StandardStreams
