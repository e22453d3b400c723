#include "platform/standard_streams.h"

#include "platform/files.h"
#include "platform/host_io.h"
#include "platform/windows/host.h"

namespace StandardStreams {
namespace {

int WriteAll(DWORD stream, std::string_view text) {
    size_t written = 0;
    const int error = HostIo::FullWrite(WindowsHost::FromHandle(GetStdHandle(stream)), text.data(), text.size(), written);
    return error == 0 ? 0 : HostFiles::ErrorNumberFor(error);
}

}  // namespace

int ToOutput(std::string_view text) { return WriteAll(STD_OUTPUT_HANDLE, text); }

void ToError(std::string_view text) { WriteAll(STD_ERROR_HANDLE, text); }

int ToOutputChecked(std::string_view text) {
    return HostIo::CheckedWrite(WindowsHost::FromHandle(GetStdHandle(STD_OUTPUT_HANDLE)), text.data(), text.size());
}

// A process has one console at most: both on a console is both on the screen.
bool ErrorIsTheScreen() {
    return WindowsHost::IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) && WindowsHost::IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace StandardStreams
