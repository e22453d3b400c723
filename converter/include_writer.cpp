#include "converter/include_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>


namespace IncludeWriter {
namespace {

using IncludeGrammar::EndOfFileMark;
using IncludeGrammar::MarkSearchLength;

// Where each waiting line ends is kept; a chunk of lines shorter than 16
// bytes each goes to the file before it is full.
constexpr size_t MaxChunkLines = ChunkSize / 16;
static_assert(ChunkSize > LineRoom + CRLF.size());

// Invariants:
// - the new lines go to the file open as Target (the include file itself,
//   Handle, or its replacement, ReplacementHandle, when Replacing; the file
//   itself is then held locked until the replacement takes its place),
//   from Start on; before the run it ended at OldEnd, the bytes from Start
//   to OldEnd being the mark and what followed it;
// - the file holds the new bytes written so far from Start to At; while
//   OldBytesStand, what is left of the old bytes beyond them still stands
//   up to OldEnd;
// - WholeEnd is where the last whole new line in the file ends (Start when
//   none is), and the file is guarded to be cut back there (or to be put
//   back as it was, while WholeEnd is Start);
// - Buffer[0, Buffered) is what goes to the file next, at At: the rest of
//   a line begun in the last chunk, then whole lines, LineEnds[0, Lines)
//   where each ends; a line being built lies right behind them;
// - ChunkEnd is where in Buffer the chunk that begins at At ends
//   (ToChunkEnd of At), so that a line's end compares with it and
//   computes nothing;
// - Failed: a chunk did not get in whole; no line may follow.
struct WriterState {
    int Handle = HostFiles::NoHandle;
    int ReplacementHandle = HostFiles::NoHandle;
    bool Replacing = false;
    int Target = HostFiles::NoHandle;
    HostFiles::FileIdentity Identity{};
    int64_t Start = 0;
    int64_t OldEnd = 0;
    int64_t At = 0;
    int64_t WholeEnd = 0;
    bool OldBytesStand = false;
    size_t Buffered = 0;
    size_t ChunkEnd = 0;
    size_t Lines = 0;
    bool Failed = false;
    alignas(4096) char Buffer[ChunkSize + LineRoom + CRLF.size()];
    uint32_t LineEnds[MaxChunkLines];
};
WriterState State;

[[noreturn]] void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

// The file's state reset for a new open, the buffer left as it is.
void Reset(int handle) {
    State.Handle = handle;
    State.ReplacementHandle = State.Target = HostFiles::NoHandle;
    State.Replacing = State.OldBytesStand = State.Failed = false;
    State.Identity = {};
    State.Start = State.OldEnd = State.At = State.WholeEnd = 0;
    State.Buffered = State.ChunkEnd = State.Lines = 0;
}

// How many bytes from At the chunk there takes: chunks end at multiples of
// their size, which grows with the new bytes before them.
size_t ToChunkEnd() {
    const size_t size = std::clamp(std::bit_floor(static_cast<size_t>(State.At - State.Start)), FirstChunkSize, ChunkSize);
    return size - static_cast<size_t>(State.At % static_cast<int64_t>(size));
}

// The new lines begin at `at` of `target`, over the `replaced` bytes there.
void StartLines(int target, int64_t at, std::string_view replaced) {
    State.Target = target;
    State.Start = State.At = State.WholeEnd = at;
    State.OldEnd = at + static_cast<int64_t>(replaced.size());
    State.OldBytesStand = !replaced.empty();
    State.ChunkEnd = ToChunkEnd();
    HostFiles::GuardFile(target, at, replaced);
}

// `lines` more whole lines are in the file: an ending cuts it back to the
// last of them; so does a failure.
void KeepWholeLines(size_t lines) {
    if (lines == 0) return;
    State.WholeEnd = State.At + State.LineEnds[lines - 1];
    HostFiles::GuardFile(State.Target, State.WholeEnd, {});
}

// No line gets into the file from now on.
void Fail() {
    State.Failed = true;
    State.Buffered = State.Lines = 0;
}

// The first `size` waiting bytes into the file; what follows them moves to
// the front. The failure as it is to be reported when the file could not
// take them all (it then keeps its whole lines), a number of 0 otherwise.
RunError WriteOut(size_t size) {
    if (State.Failed) return {ErrorNumber::DiskFull, PgmCtr::WriteInclude};
    if (size == 0) return {0, 0};
    size_t written = 0;
    const int error = HostFiles::WriteGuarded(State.Target, State.At, {State.Buffer, size}, written);
    const uint32_t* const ends = State.LineEnds;
    KeepWholeLines(static_cast<size_t>(std::upper_bound(ends, ends + State.Lines, written) - ends));
    if (error != 0) {
        Fail();
        HostFiles::CutGuardedFile();
        return {static_cast<int16_t>(error), PgmCtr::WriteInclude};
    }
    const size_t lines = static_cast<size_t>(std::upper_bound(ends, ends + State.Lines, size) - ends);
    State.At += static_cast<int64_t>(size);
    State.ChunkEnd = ToChunkEnd();
    // Old bytes after the new lines would read as live source after them:
    // once the new ones end at a line end, the old ones are cut off.
    if (State.OldBytesStand && State.WholeEnd == State.At) {
        if (State.OldEnd > State.At) {
            if (const int cutting = HostFiles::CutGuardedFile()) {
                Fail();
                return {static_cast<int16_t>(cutting), PgmCtr::CutOldIncludeBytes};
            }
        }
        State.OldBytesStand = false;
    }
    std::memmove(State.Buffer, State.Buffer + size, State.Buffered - size);
    std::transform(State.LineEnds + lines, State.LineEnds + State.Lines, State.LineEnds,
                   [size](uint32_t end) { return end - static_cast<uint32_t>(size); });
    State.Buffered -= size;
    State.Lines -= lines;
    return {0, 0};
}

void WriteOutOrRaise(size_t size) {
    if (const RunError failure = WriteOut(size); failure.Number != 0) RaiseRunError(failure.Number, failure.Location);
}

// The new lines start at the first mark within the file's last bytes, or
// at its end; what they replace stays until the first of them is stored.
void StartAtMarkOrEnd() {
    int64_t length = 0;
    if (const int error = HostFiles::Length(State.Handle, length)) Raise(error, PgmCtr::FindIncludeEnd);
    const int64_t from = std::max<int64_t>(0, length - static_cast<int64_t>(MarkSearchLength));
    char tail[MarkSearchLength];
    size_t got = 0;
    if (const int error = HostFiles::ReadAt(State.Handle, from, {tail, static_cast<size_t>(length - from)}, got)) {
        Raise(error, PgmCtr::FindIncludeEnd);
    }
    const char* const mark = std::find(tail, tail + got, EndOfFileMark);
    StartLines(State.Handle, from + (mark - tail), {mark, static_cast<size_t>(tail + got - mark)});
}

// The new lines go to a file of their own, which takes the old one's place
// when they are all in; the old file, locked, stays as it was till then.
void StartReplacing(std::string_view path) {
    int handle = HostFiles::NoHandle;
    if (const int error = HostFiles::StartReplacement(path, State.Handle, handle)) {
        Raise(error, PgmCtr::CreateReplacement);
    }
    State.ReplacementHandle = handle;
    State.Replacing = true;
    StartLines(handle, 0, {});
}

// The file opened and locked, and still the one its path names once locked:
// a run that replaced it may have put another file in its place meanwhile,
// and lines written to the old one would be lost with it.
void OpenAndLock(std::string_view path, bool replace) {
    constexpr int Attempts = 3;
    for (int attempt = 1;; ++attempt) {
        int handle = HostFiles::NoHandle;
        const int error =
            replace ? HostFiles::OpenForReplacing(path, handle) : HostFiles::OpenForUpdate(path, handle);
        if (error != 0) Raise(error, PgmCtr::OpenInclude);
        Reset(handle);
        if (const int error = HostFiles::LockExclusive(handle)) Raise(error, PgmCtr::LockInclude);
        if (HostFiles::StillNamedBy(path, handle)) return;
        if (attempt == Attempts) Raise(ErrorNumber::PermissionDenied, PgmCtr::LockInclude);
        HostFiles::Close(handle);
        Reset(HostFiles::NoHandle);
    }
}

}  // namespace

void Open(std::string_view path, bool replace) {
    Converter::RefuseUnopenablePath(path, PgmCtr::OpenInclude);
    Close();
    OpenAndLock(path, replace);
    if (const int error = HostFiles::Identity(State.Handle, State.Identity)) Raise(error, PgmCtr::OpenInclude);
    if (replace) {
        StartReplacing(path);
    } else {
        StartAtMarkOrEnd();
    }
}

bool IsOpen() { return State.Handle != HostFiles::NoHandle; }

const HostFiles::FileIdentity& Identity() { return State.Identity; }

void WriteLine(std::string_view text) {
    if (text.size() > MaxStringLength) Raise(ErrorNumber::StringTooLong, PgmCtr::IncludeLineTooLong);
    Converter::CopyInto(BeginLine(text.size()), text);
    EndLine(text.size());
}

char* BeginLine(size_t room) {
    if (room > LineRoom) Raise(ErrorNumber::StringTooLong, PgmCtr::IncludeLineTooLong);
    return State.Buffer + State.Buffered;
}

void EndLine(size_t length) {
    if (length > MaxStringLength) Raise(ErrorNumber::StringTooLong, PgmCtr::IncludeLineTooLong);
    if (State.Failed) Raise(ErrorNumber::DiskFull, PgmCtr::WriteInclude);
    char* const end = Converter::CopyInto(State.Buffer + State.Buffered + length, CRLF);
    State.Buffered = static_cast<size_t>(end - State.Buffer);
    State.LineEnds[State.Lines++] = static_cast<uint32_t>(State.Buffered);
    if (State.Buffered >= State.ChunkEnd) {
        WriteOutOrRaise(State.ChunkEnd);
    } else if (State.Lines == MaxChunkLines) {
        WriteOutOrRaise(State.Buffered);
    }
}

void Complete() {
    WriteOutOrRaise(State.Buffered);
    if (!State.Replacing) return;
    if (const int error = HostFiles::PutReplacementInPlace()) Raise(error, PgmCtr::PutReplacementInPlace);
}

void Close() {
    if (!IsOpen()) return;
    // The waiting lines end at a line end: after them the file is whole.
    if (State.Buffered > 0) WriteOut(State.Buffered);
    HostFiles::UnguardFile();
    // Not in place yet: the run has failed, and the old file stays.
    if (State.Replacing) HostFiles::DropReplacement();
    if (State.ReplacementHandle != HostFiles::NoHandle) HostFiles::Close(State.ReplacementHandle);
    HostFiles::Close(State.Handle);
    Reset(HostFiles::NoHandle);
}

}  // namespace IncludeWriter
