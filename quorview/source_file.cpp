#include "quorview/source_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace SourceFile {
namespace {

constexpr char EndOfFileMark = 26;

// One block in memory at a time, whatever the file's size.
std::array<char, 256 * 1024> Buffer;
std::FILE* File = nullptr;
bool MarkReached = false;
std::string ReadFailure;

}  // namespace

std::string Open(const std::string& path) {
    Close();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return "no such file";
    if (error) return "cannot be read: " + error.message();
    if (status.type() == std::filesystem::file_type::directory) return "is a directory";
    File = std::fopen(path.c_str(), "rb");
    if (File == nullptr) return std::string("cannot be read: ") + std::strerror(errno);
    // Blocks go straight into Buffer, not through a second buffer.
    std::setvbuf(File, nullptr, _IONBF, 0);
    return {};
}

std::string_view NextBlock() {
    if (File == nullptr || MarkReached) return {};
    const size_t got = std::fread(Buffer.data(), 1, Buffer.size(), File);
    if (got == 0) {
        if (std::ferror(File)) ReadFailure = std::string("read failed: ") + std::strerror(errno);
        return {};
    }
    const std::string_view block(Buffer.data(), got);
    const size_t mark = block.find(EndOfFileMark);
    if (mark == std::string_view::npos) return block;
    MarkReached = true;
    return block.substr(0, mark);
}

std::string Failure() { return ReadFailure; }

void Close() {
    if (File != nullptr) std::fclose(File);
    File = nullptr;
    MarkReached = false;
    ReadFailure.clear();
}

}  // namespace SourceFile
