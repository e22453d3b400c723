#include "platform/standard_streams.h"

#include "platform/host_io.h"
#include "platform/windows/host.h"

namespace StandardStreams {
namespace {

void WriteAll(DWORD stream, std::string_view text) {
    size_t written = 0;
    HostIo::FullWrite(WindowsHost::FromHandle(GetStdHandle(stream)), text.data(), text.size(), written);
}

}  // namespace

void ToOutput(std::string_view text) { WriteAll(STD_OUTPUT_HANDLE, text); }

void ToError(std::string_view text) { WriteAll(STD_ERROR_HANDLE, text); }

// A process has one console at most: both on a console is both on the screen.
bool ErrorIsTheScreen() {
    return WindowsHost::IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) && WindowsHost::IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace StandardStreams
