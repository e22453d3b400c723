// What the Windows files of the host layer share: handles as the layer's
// plain integers, and text as the wide strings the system takes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace WindowsHost {

// A handle's value fits in 32 bits on every Windows, and INVALID_HANDLE_VALUE
// is -1, HostFiles::NoHandle.
inline HANDLE ToHandle(int handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }
inline int FromHandle(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

inline bool IsConsole(HANDLE handle) {
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Text in a code page (CP_UTF8, CP_ACP...) as UTF-16, and back to UTF-8.
inline std::wstring Wide(std::string_view text, UINT codePage = CP_UTF8) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

inline std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace WindowsHost

namespace HostFiles {
// True once for the old file's handle when putting a replacement in place
// has closed it already (windows/chunk_writer.cpp): Close leaves it alone.
bool TakeClosedEarly(int handle);
// The include file this run made (windows/files.cpp tells
// windows/chunk_writer.cpp, which removes it while it is empty): made
// under `path`; its lock taken; let go of at its Close, where, when the
// handle is `stillOpen`, it is removed while no line got into it.
void RememberMade(int handle, const std::wstring& path);
void NoteLockTaken(int handle);
void LetGoOfMade(int handle, bool stillOpen);
}

// The console's screen as the display took it (windows/display.cpp): given
// back as it was, for an end that does not go through Display::Finish.
namespace ConsoleScreen {
void GiveBack();
}
