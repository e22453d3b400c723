#include "converter/include_writer.h"

#include <algorithm>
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
// - Buffer[0, Buffered) is what goes to the file next, at At: the rest of a
//   line begun in the last chunk, then whole lines, LineEnds[0, Lines)
//   where each ends; a line being built lies right behind them;
// - Failed: a chunk did not get in whole; no line may follow.
// - Replacing: the lines go to a replacement (ReplacementHandle), the file
//   itself (Handle) held locked until the replacement takes its place.
struct WriterState {
    int Handle = HostFiles::NoHandle;
    int ReplacementHandle = HostFiles::NoHandle;
    bool Replacing = false;
    HostFiles::FileIdentity Identity{};
    int64_t At = 0;
    size_t Buffered = 0;
    size_t Lines = 0;
    bool Failed = false;
};
WriterState State;
// Storage that State describes: a chunk, and room for the line that ends
// past it.
alignas(4096) char Buffer[ChunkSize + LineRoom + CRLF.size()];
uint32_t LineEnds[MaxChunkLines];

[[noreturn]] void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

RunError FailureOf(const HostFiles::ChunkOutcome& outcome) {
    if (outcome.Error == 0) return {0, 0};
    return {static_cast<int16_t>(outcome.Error), outcome.Cutting ? PgmCtr::CutOldIncludeBytes : PgmCtr::WriteInclude};
}

// The first `size` waiting bytes into the file; what follows them moves to
// the front. The failure as it is to be reported when the file could not
// take them all (it then keeps its whole lines), a number of 0 otherwise.
RunError WriteOut(size_t size) {
    if (State.Failed) return {ErrorNumber::DiskFull, PgmCtr::WriteInclude};
    if (size == 0) return {0, 0};
    const size_t lines = static_cast<size_t>(std::upper_bound(LineEnds, LineEnds + State.Lines, size) - LineEnds);
    const RunError failure = FailureOf(HostFiles::WriteLines({Buffer, size}, {LineEnds, lines}));
    if (failure.Number != 0) {
        State.Failed = true;
        State.Buffered = State.Lines = 0;
        return failure;
    }
    std::memmove(Buffer, Buffer + size, State.Buffered - size);
    std::transform(LineEnds + lines, LineEnds + State.Lines, LineEnds,
                   [size](uint32_t end) { return end - static_cast<uint32_t>(size); });
    State.At += static_cast<int64_t>(size);
    State.Buffered -= size;
    State.Lines -= lines;
    return {0, 0};
}

void WriteOutOrRaise(size_t size) {
    if (const RunError failure = WriteOut(size); failure.Number != 0) RaiseRunError(failure.Number, failure.Location);
}

size_t ToChunkEnd() { return ChunkSize - static_cast<size_t>(State.At % static_cast<int64_t>(ChunkSize)); }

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
    State.At = from + (mark - tail);
    HostFiles::StartLines(State.Handle, State.At, {mark, static_cast<size_t>(tail + got - mark)});
}

// The new lines go to a file of their own, which takes the old one's place
// when they are all in; the old file, locked, stays as it was till then.
void StartReplacing(std::string_view path, bool created) {
    int handle = HostFiles::NoHandle;
    if (const int error = HostFiles::StartReplacement(path, State.Handle, created, handle)) {
        Raise(error, PgmCtr::CreateReplacement);
    }
    State.ReplacementHandle = handle;
    State.Replacing = true;
    State.At = 0;
    HostFiles::StartLines(handle, 0, {});
}

// The file opened and locked, and still the one its path names once locked:
// a run that replaced it may have put another file in its place meanwhile,
// and lines written to the old one would be lost with it.
bool OpenAndLock(std::string_view path) {
    constexpr int Attempts = 3;
    for (int attempt = 1;; ++attempt) {
        int handle = HostFiles::NoHandle;
        bool created = false;
        if (const int error = HostFiles::OpenForUpdate(path, handle, created)) Raise(error, PgmCtr::OpenInclude);
        State = WriterState{.Handle = handle};
        if (const int error = HostFiles::LockExclusive(handle)) Raise(error, PgmCtr::LockInclude);
        if (HostFiles::StillNamedBy(path, handle)) return created;
        if (attempt == Attempts) Raise(ErrorNumber::PermissionDenied, PgmCtr::LockInclude);
        HostFiles::Close(handle);
        State = WriterState{};
    }
}

}  // namespace

void Open(std::string_view path, bool replace) {
    Converter::RefuseUnopenablePath(path, PgmCtr::OpenInclude);
    Close();
    const bool created = OpenAndLock(path);
    if (const int error = HostFiles::Identity(State.Handle, State.Identity)) Raise(error, PgmCtr::OpenInclude);
    if (replace) {
        StartReplacing(path, created);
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
    return Buffer + State.Buffered;
}

void EndLine(size_t length) {
    if (length > MaxStringLength) Raise(ErrorNumber::StringTooLong, PgmCtr::IncludeLineTooLong);
    if (State.Failed) Raise(ErrorNumber::DiskFull, PgmCtr::WriteInclude);
    State.Buffered = static_cast<size_t>(Converter::CopyInto(Buffer + State.Buffered + length, CRLF) - Buffer);
    LineEnds[State.Lines++] = static_cast<uint32_t>(State.Buffered);
    if (State.Buffered >= ToChunkEnd()) {
        WriteOutOrRaise(ToChunkEnd());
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
    HostFiles::StopLines();
    // Not in place yet: the run has failed, and the old file stays.
    if (State.Replacing) HostFiles::DropReplacement();
    if (State.ReplacementHandle != HostFiles::NoHandle) HostFiles::Close(State.ReplacementHandle);
    HostFiles::Close(State.Handle);
    State = WriterState{};
}

}  // namespace IncludeWriter
