// Both programs built with the existence check wrapped at link time
// (-Wl,--wrap): when the check finds the source, the source is removed at
// once, so it is gone by the time the program opens it.
#include <filesystem>
#include <string>
#include <string_view>

bool CheckedExistence(std::string_view path) asm("__real__ZN9HostFiles18OrdinaryFileExistsESt17basic_string_viewIcSt11char_traitsIcEE");
bool ExistenceThenRemoval(std::string_view path) asm("__wrap__ZN9HostFiles18OrdinaryFileExistsESt17basic_string_viewIcSt11char_traitsIcEE");

bool ExistenceThenRemoval(std::string_view path) {
    const bool exists = CheckedExistence(path);
    if (exists) std::filesystem::remove(std::string(path));
    return exists;
}
