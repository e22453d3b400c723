#include "quorview/source_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "converter/include_grammar.h"
#include "platform/viewer_files.h"
#include "quorview/include_file.h"
#include "quorview/sauce.h"

namespace SourceFile {
namespace {

using IncludeGrammar::EndOfFileMark;

// The file on show; Close sets it afresh.
struct SourceState {
    int File = -1;
    bool MarkReached = false;
    std::string ReadFailure{};
    // The first block, read by Beginning and not yet given by NextBlock.
    bool FirstBlockRead = false;
    std::string_view FirstBlock{};
    // ShowInclude's runs, the one being read again, and where in it.
    bool IncludeShown = false;
    std::vector<Run> Runs{};
    size_t RunAt = 0;
    uint64_t Position = 0;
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
    return block;
}

}  // namespace

std::string_view Beginning() {
    if (!State.FirstBlockRead) {
        State.FirstBlock = ReadBlock();
        State.FirstBlockRead = true;
    }
    return State.FirstBlock;
}

namespace {

void StartRun(size_t at) {
    State.RunAt = at;
    if (at < State.Runs.size()) State.Position = State.Runs[at].Start;
    IncludeFile::StartText();
}

// The next text the runs rebuild, read again from the file run by run.
std::string_view NextIncludeText() {
    while (State.RunAt < State.Runs.size()) {
        const Run& run = State.Runs[State.RunAt];
        if (State.Position >= run.End) {
            StartRun(State.RunAt + 1);
            continue;
        }
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(Buffer.size(), run.End - State.Position));
        size_t got = 0;
        if (const int error = ViewerFiles::ReadAt(State.File, State.Position, Buffer.data(), wanted, got); error != 0) {
            State.ReadFailure = "read failed: " + ViewerFiles::Words(error);
            return {};
        }
        if (got == 0) return {};  // the file became shorter
        State.Position += got;
        if (const std::string_view text = IncludeFile::Text(std::string_view(Buffer.data(), got)); !text.empty()) {
            return text;
        }
    }
    return {};
}

std::string_view NextOfFile() {
    if (!State.FirstBlockRead) return ReadBlock();
    const std::string_view first = State.FirstBlock;
    State.FirstBlock = {};
    return first.empty() ? ReadBlock() : first;
}

}  // namespace

std::string_view NextBlock() {
    if (State.IncludeShown) return NextIncludeText();
    const std::string_view block = NextOfFile();
    return State.LineFeedEnds ? WithLineEnds(block) : block;
}

std::string_view NextRawBlock() { return NextOfFile(); }

bool ShowInclude(std::vector<Run> runs) {
    if (State.File < 0 || !ViewerFiles::Rewind(State.File)) return false;
    State.IncludeShown = true;
    State.Runs = std::move(runs);
    StartRun(0);
    return true;
}

bool Rewind() {
    if (State.IncludeShown) {
        StartRun(0);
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
