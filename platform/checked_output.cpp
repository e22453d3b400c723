// The checked output, the same on every host; the host opens, closes and
// removes the file (output_file.h).
#include "platform/checked_output.h"

#include <cstring>
#include <vector>

#include "platform/host_io.h"
#include "platform/output_file.h"

namespace CheckedOutput {
namespace {

constexpr size_t BufferSize = 256 * 1024;

// The open output; Open sets it afresh.
struct OutputState {
    int Fd = -1;
    // A file on a disk, removed when it could not be written whole; empty
    // for standard output and anything else (a device is never removed).
    std::string Path{};
    std::vector<char> Buffer{};
    int Error = 0;  // the errno of the first failure, 0 while there is none
    bool Discarded = false;
    bool Owned = false;  // opened here, and closed here
};
OutputState State;

void Flush() {
    if (State.Error == 0 && !State.Discarded && !State.Buffer.empty()) {
        State.Error = HostIo::CheckedWrite(State.Fd, State.Buffer.data(), State.Buffer.size());
    }
    State.Buffer.clear();
}

}  // namespace

std::string Open(const std::string& path) {
    const bool standardOutput = path == "-";
    const OutputFile::Opened opened = OutputFile::Open(path);
    if (opened.Fd < 0) return std::strerror(opened.Error);
    State = OutputState{.Fd = opened.Fd,
                        .Path = !standardOutput && opened.OnDisk ? path : std::string(),
                        .Owned = !standardOutput};
    State.Buffer.reserve(BufferSize);
    return {};
}

void Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && State.Error == 0 && !State.Discarded) {
        const size_t room = BufferSize - State.Buffer.size();
        const size_t piece = size < room ? size : room;
        State.Buffer.insert(State.Buffer.end(), bytes, bytes + piece);
        bytes += piece;
        size -= piece;
        if (State.Buffer.size() == BufferSize) Flush();
    }
}

bool Failed() { return State.Error != 0; }

void Discard() {
    State.Discarded = true;
    State.Buffer.clear();
}

std::string Close() {
    Flush();
    if (State.Owned) {
        const int error = OutputFile::Close(State.Fd);
        if (State.Error == 0) State.Error = error;
    }
    if (!State.Path.empty() && (State.Error != 0 || State.Discarded)) OutputFile::Remove(State.Path);
    const int error = State.Error;
    State = OutputState{};
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace CheckedOutput
