#include "platform/chunk_lines.h"

#include <algorithm>

#include "platform/host_io.h"

namespace ChunkLines {
namespace {

using HostFiles::ChunkOutcome;
using HostFiles::NoHandle;

constexpr size_t MostReplaced = 512;

// Invariants, with OldEnd = OutputStart + ReplacedSize (where the file
// ended before):
// - the file holds its old bytes up to OutputStart, then the new bytes
//   stored so far up to At; beyond At, what is left of the replaced bytes
//   while OldEnd > At and they are not cut off yet (ReplacedCut);
// - WholeEnd is the end of the last whole new line, OutputStart when none.
// - Failure is the first chunk the file did not take; none is written
//   after it.
// It changes only where no ending can come in between (see the header), so
// the ending never sees it half changed.
struct FileState {
    int Handle = NoHandle;
    int64_t OutputStart = 0;
    int64_t At = 0;
    int64_t WholeEnd = 0;
    bool ReplacedCut = true;
    size_t ReplacedSize = 0;
    ChunkOutcome Failure;
};
FileState File;
char Replaced[MostReplaced];

int64_t OldEnd() { return File.OutputStart + static_cast<int64_t>(File.ReplacedSize); }

int TruncateTo(int handle, int64_t length) {
    const int error = HostIo::TruncateAt(handle, length);
    return error == 0 ? 0 : HostFiles::ErrorNumberFor(error);
}

}  // namespace

void Start(int handle, int64_t at, std::string_view replaced) {
    const size_t kept = std::min(replaced.size(), MostReplaced);
    std::copy_n(replaced.data(), kept, Replaced);
    File = FileState{handle, at, at, at, kept == 0, kept, {}};
}

void CutBack() {
    const int handle = File.Handle;
    if (handle == NoHandle) return;
    const int64_t start = File.OutputStart;
    const int64_t whole = File.WholeEnd;
    if (whole > start) {
        if (File.At > whole || !File.ReplacedCut) TruncateTo(handle, whole);
        File.At = whole;
        return;
    }
    // No whole new line: the bytes they went over are put back (their room
    // is still the file's, so this takes no new space), and the old end.
    const size_t over = static_cast<size_t>(std::min<int64_t>(File.At, OldEnd()) - start);
    size_t back = 0;
    if (over > 0) HostIo::FullWriteAt(handle, static_cast<off_t>(start), Replaced, over, back);
    if (File.At > OldEnd()) TruncateTo(handle, OldEnd());
    File.At = start;
}

ChunkOutcome Store(std::string_view bytes, std::span<const uint32_t> lineEnds) {
    if (File.Failure.Error != 0) return File.Failure;
    ChunkOutcome outcome;
    const int handle = File.Handle;
    const int64_t at = File.At;
    size_t written = 0;
    if (const int error = HostIo::FullWriteAt(handle, static_cast<off_t>(at), bytes.data(), bytes.size(), written)) {
        outcome.Error = HostFiles::ErrorNumberFor(error);
    }
    const auto wholeWritten = std::upper_bound(lineEnds.begin(), lineEnds.end(), written);
    if (wholeWritten != lineEnds.begin()) File.WholeEnd = at + *(wholeWritten - 1);
    File.At = at + static_cast<int64_t>(written);
    if (outcome.Error == 0 && !File.ReplacedCut && File.At > File.OutputStart && File.WholeEnd == File.At) {
        // Old bytes after the new lines would read as live source after them.
        if (OldEnd() > File.At) outcome.Error = TruncateTo(handle, File.At);
        outcome.Cutting = outcome.Error != 0;
        File.ReplacedCut = outcome.Error == 0;
    }
    if (outcome.Error != 0) CutBack();
    File.Failure = outcome;
    return outcome;
}

void Stop() { File = FileState{}; }

}  // namespace ChunkLines
