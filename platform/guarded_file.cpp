#include "platform/guarded_file.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/host_io.h"

namespace GuardedFile {
namespace {

// Invariants: Handle is NoHandle when no file is guarded; PutBack[0,
// PutBackSize) are the bytes Cut writes at CutAt. It changes only where
// no ending can come in between (see the header), so an ending never sees
// it half changed.
struct GuardState {
    int Handle = HostFiles::NoHandle;
    int64_t CutAt = 0;
    size_t PutBackSize = 0;
    char PutBack[MostPutBack] = {};
};
GuardState Guard;

}  // namespace

void Set(int handle, int64_t cutAt, std::string_view putBack) {
    Guard.Handle = handle;
    Guard.CutAt = cutAt;
    Guard.PutBackSize = std::min(putBack.size(), MostPutBack);
    std::copy_n(putBack.data(), Guard.PutBackSize, Guard.PutBack);
}

void Clear() { Guard.Handle = HostFiles::NoHandle; }

int Cut() {
    if (Guard.Handle == HostFiles::NoHandle) return 0;
    // The bytes put back stood in the file before, so their room is the
    // file's still: putting them back takes no new space.
    size_t written = 0;
    int error = HostIo::FullWriteAt(Guard.Handle, static_cast<off_t>(Guard.CutAt), Guard.PutBack, Guard.PutBackSize, written);
    if (error == 0) error = HostIo::TruncateAt(Guard.Handle, Guard.CutAt + static_cast<int64_t>(Guard.PutBackSize));
    return error == 0 ? 0 : HostFiles::ErrorNumberFor(error);
}

}  // namespace GuardedFile
