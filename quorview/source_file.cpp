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

// The file on show; Close sets it afresh.
struct SourceState {
    std::FILE* File = nullptr;
    bool MarkReached = false;
    std::string ReadFailure{};
};
SourceState State;

// One block in memory at a time, whatever the file's size: only storage,
// for the block NextBlock last gave.
std::array<char, 256 * 1024> Buffer;

}  // namespace

std::string Open(const std::string& path) {
    Close();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return "no such file";
    if (error) return "cannot be read: " + error.message();
    if (status.type() == std::filesystem::file_type::directory) return "is a directory";
    State.File = std::fopen(path.c_str(), "rb");
    if (State.File == nullptr) return std::string("cannot be read: ") + std::strerror(errno);
    // Blocks go straight into Buffer, not through a second buffer.
    std::setvbuf(State.File, nullptr, _IONBF, 0);
    return {};
}

std::string_view NextBlock() {
    if (State.File == nullptr || State.MarkReached) return {};
    const size_t got = std::fread(Buffer.data(), 1, Buffer.size(), State.File);
    if (got == 0) {
        if (std::ferror(State.File)) State.ReadFailure = std::string("read failed: ") + std::strerror(errno);
        return {};
    }
    const std::string_view block(Buffer.data(), got);
    const size_t mark = block.find(EndOfFileMark);
    if (mark == std::string_view::npos) return block;
    State.MarkReached = true;
    return block.substr(0, mark);
}

bool Rewind() {
    if (State.File == nullptr || std::fseek(State.File, 0, SEEK_SET) != 0) return false;
    std::clearerr(State.File);
    State.MarkReached = false;
    return true;
}

std::string Failure() { return State.ReadFailure; }

void Close() {
    if (State.File != nullptr) std::fclose(State.File);
    State = SourceState{};
}

}  // namespace SourceFile
