#include "quorview/source_file.h"

#include <array>

#include "platform/viewer_files.h"
#include "quorview/sauce.h"

namespace SourceFile {
namespace {

constexpr char EndOfFileMark = 26;

// The file on show; Close sets it afresh.
struct SourceState {
    int File = -1;
    bool MarkReached = false;
    std::string ReadFailure{};
    // The first block, read by Beginning and not yet given by NextBlock.
    bool FirstBlockRead = false;
    std::string_view FirstBlock{};
    // ShowInstead's text, and how much of it NextBlock has given.
    bool TextInstead = false;
    std::string Text{};
    size_t TextGiven = 0;
    // --lf: a lone LF is given as CR LF; whether the last byte given was
    // a CR, for an LF that begins the next block.
    bool LineFeedEnds = false;
    bool LastWasCr = false;
    std::string Translated{};
};
SourceState State;

// One block in memory at a time, whatever the file's size: only storage,
// for the block NextBlock last gave.
std::array<char, 256 * 1024> Buffer;

}  // namespace

std::string Refused(const ViewerFiles::Opened& opened) {
    switch (opened.Why) {
    case ViewerFiles::Refusal::None: return {};
    case ViewerFiles::Refusal::Missing: return "no such file";
    case ViewerFiles::Refusal::Directory: return "is a directory";
    case ViewerFiles::Refusal::NotOrdinary: return "is not an ordinary file (a device, FIFO or socket)";
    case ViewerFiles::Refusal::Failed: break;
    }
    return "cannot be read: " + ViewerFiles::Words(opened.Error);
}

std::string Open(const std::string& path) {
    Close();
    const ViewerFiles::Opened opened = ViewerFiles::Open(path, false);
    State.File = opened.Handle;
    return Refused(opened);
}

void EndLinesAtLineFeeds(bool on) { State.LineFeedEnds = on; }

namespace {

// The block with each LF that no CR comes before given as CR LF.
std::string_view WithLineEnds(std::string_view block) {
    std::string& out = State.Translated;
    out.clear();
    out.reserve(2 * block.size());
    for (const char c : block) {
        if (c == '\n' && !State.LastWasCr) out.push_back('\r');
        out.push_back(c);
        State.LastWasCr = c == '\r';
    }
    return out;
}

std::string_view ReadBlock() {
    if (State.File < 0 || State.MarkReached) return {};
    size_t got = 0;
    if (const int error = ViewerFiles::Read(State.File, Buffer.data(), Buffer.size(), got); error != 0) {
        State.ReadFailure = "read failed: " + ViewerFiles::Words(error);
        return {};
    }
    if (got == 0) return {};
    std::string_view block(Buffer.data(), got);
    if (const size_t mark = block.find(EndOfFileMark); mark != std::string_view::npos) {
        State.MarkReached = true;
        block = block.substr(0, mark);
    }
    return State.LineFeedEnds ? WithLineEnds(block) : block;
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
    if (State.File < 0 || !ViewerFiles::Rewind(State.File)) return false;
    State.MarkReached = false;
    State.LastWasCr = false;
    State.FirstBlockRead = false;
    State.FirstBlock = {};
    return true;
}

bool IsNamedBy(const std::string& path) { return State.File >= 0 && ViewerFiles::Names(path, State.File); }

std::string SauceTail() { return State.File >= 0 ? Sauce::ReadTail(State.File) : std::string(); }

std::string Failure() { return State.ReadFailure; }

void Close() {
    ViewerFiles::Close(State.File);
    const bool lineFeedEnds = State.LineFeedEnds;
    State = SourceState{};
    State.LineFeedEnds = lineFeedEnds;
}

}  // namespace SourceFile
