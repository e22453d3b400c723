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
    // The first block, read by Beginning and not yet given by NextBlock.
    bool FirstBlockRead = false;
    std::string_view FirstBlock{};
    // ShowInstead's text, and how much of it NextBlock has given.
    bool TextInstead = false;
    std::string Text{};
    size_t TextGiven = 0;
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

namespace {

std::string_view ReadBlock() {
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

}  // namespace

std::string_view Beginning() {
    if (!State.FirstBlockRead) {
        State.FirstBlock = ReadBlock();
        State.FirstBlockRead = true;
    }
    return State.FirstBlock;
}

std::string_view NextBlock() {
    if (State.TextInstead) {
        const std::string_view rest = std::string_view(State.Text).substr(State.TextGiven);
        const std::string_view block = rest.substr(0, Buffer.size());
        State.TextGiven += block.size();
        return block;
    }
    if (!State.FirstBlockRead) return ReadBlock();
    const std::string_view first = State.FirstBlock;
    State.FirstBlock = {};
    return first.empty() ? ReadBlock() : first;
}

void ShowInstead(std::string text) {
    State.TextInstead = true;
    State.Text = std::move(text);
    State.TextGiven = 0;
}

bool Rewind() {
    if (State.TextInstead) {
        State.TextGiven = 0;
        return true;
    }
    if (State.File == nullptr || std::fseek(State.File, 0, SEEK_SET) != 0) return false;
    std::clearerr(State.File);
    State.MarkReached = false;
    State.FirstBlockRead = false;
    State.FirstBlock = {};
    return true;
}

std::string Failure() { return State.ReadFailure; }

void Close() {
    if (State.File != nullptr) std::fclose(State.File);
    State = SourceState{};
}

}  // namespace SourceFile
