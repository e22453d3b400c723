#include <algorithm>
#include <cstring>

#include "converter/converter.h"
#include "converter/path_rule.h"
#include "converter/source_identity.h"
#include "platform/files.h"

namespace IncludeWriter {
namespace {

constexpr char EndOfFileMark = 26;
constexpr int64_t MarkSearchLength = 256;
constexpr int DiskFull = 61;

// Where each buffered line ends, so that a write the disk takes only in
// part can be cut back to the last whole line. Enough for a chunk of lines
// of 16 bytes; more lines than that are written out before the chunk is full.
constexpr size_t MaxBufferedLines = BufferSize / 16;

// The bytes waiting for the file are Buffer[0, Buffered): the rest of a
// line begun in the last chunk written, then whole lines. A line being
// built lies right behind them, in room that is always there.
char Buffer[BufferSize + LineRoom + CRLF.size()];
size_t Buffered = 0;
uint32_t LineEnds[MaxBufferedLines];
size_t BufferedLines = 0;
// The buffer is written out when it holds this much: up to the next
// multiple of BufferSize in the file. The page cache takes whole aligned
// chunks much faster than writes that end anywhere, which leave pages
// shared between two writes.
size_t ChunkEnd = BufferSize;
// What stays after a chunk is written, the rest of one line, never fills
// the next chunk.
static_assert(BufferSize > MaxStringLength + CRLF.size());

int Handle = HostFiles::NoHandle;
// The file from OutputStart to StoredEnd holds the new bytes stored so far,
// up to LineEnd its whole lines; OldLength is where the file ended before.
int64_t OutputStart = 0;
int64_t StoredEnd = 0;
int64_t LineEnd = 0;
int64_t OldLength = 0;
// A write failed: the file holds the whole lines before it, and no more
// lines may follow them.
bool Failed = false;

void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

void StartChunkAt(int64_t position) {
    ChunkEnd = BufferSize - static_cast<size_t>(position % static_cast<int64_t>(BufferSize));
}

void Forget() {
    Buffered = 0;
    BufferedLines = 0;
}

// The file position after the last whole line among the first `stored`
// buffered bytes, or LineEnd when they end none.
int64_t WholeLinesEnd(size_t stored) {
    const uint32_t* after = std::upper_bound(LineEnds, LineEnds + BufferedLines, stored);
    return after == LineEnds ? LineEnd : StoredEnd + *(after - 1);
}

// On a failed write the file keeps only the lines stored whole.
void KeepWholeLines(size_t written) {
    StoredEnd = LineEnd = WholeLinesEnd(written);
    HostFiles::Truncate(Handle, StoredEnd);
    OldLength = StoredEnd;
    Failed = true;
    Forget();
}

// The first `size` bytes of the buffer stored; what follows them moves to
// the front.
void Consume(size_t size) {
    LineEnd = WholeLinesEnd(size);
    StoredEnd += static_cast<int64_t>(size);
    const uint32_t* after = std::upper_bound(LineEnds, LineEnds + BufferedLines, size);
    const size_t kept = static_cast<size_t>(LineEnds + BufferedLines - after);
    for (size_t i = 0; i < kept; ++i) LineEnds[i] = after[i] - static_cast<uint32_t>(size);
    BufferedLines = kept;
    std::memmove(Buffer, Buffer + size, Buffered - size);
    Buffered -= size;
    StartChunkAt(StoredEnd);
}

int WriteOut(size_t size) {
    if (Failed) return DiskFull;
    if (size == 0) return 0;
    size_t written = 0;
    const int error = HostFiles::Write(Handle, Buffer, size, written);
    if (error == 0) {
        Consume(size);
    } else {
        KeepWholeLines(written);
    }
    return error;
}

// Every buffered byte to the file: it then ends with a whole line.
int Flush() { return WriteOut(Buffered); }

// Old bytes after an overwritten mark must not outlive the new lines: they
// would read as live source after them. A file nothing was written to is
// left as it was.
int CutOldBytes() {
    if (StoredEnd == OutputStart || OldLength <= StoredEnd) return 0;
    const int error = HostFiles::Truncate(Handle, StoredEnd);
    if (error == 0) OldLength = StoredEnd;
    return error;
}

void RaiseOnFailure(int error) {
    if (error) Raise(error, ConverterStep::WriteInclude);
}

int64_t FirstMarkNearEnd(int64_t length) {
    const int64_t from = std::max<int64_t>(0, length - MarkSearchLength);
    char tail[MarkSearchLength];
    size_t have = 0;
    if (const int error = HostFiles::Seek(Handle, from)) Raise(error, ConverterStep::FindIncludeEnd);
    while (have < static_cast<size_t>(length - from)) {
        size_t got = 0;
        if (const int error = HostFiles::Read(Handle, tail + have, sizeof tail - have, got)) {
            Raise(error, ConverterStep::FindIncludeEnd);
        }
        if (got == 0) break;
        have += got;
    }
    const char* mark = std::find(tail, tail + have, EndOfFileMark);
    return mark == tail + have ? length : from + (mark - tail);
}

}  // namespace

void Open(std::string_view path) {
    Converter::RefuseUnopenablePath(path, ConverterStep::OpenInclude);
    Close();
    int handle = HostFiles::NoHandle;
    if (const int error = HostFiles::OpenForUpdate(path, handle)) Raise(error, ConverterStep::OpenInclude);
    Handle = handle;
    OutputStart = StoredEnd = LineEnd = OldLength = 0;
    Failed = false;
    Forget();
    if (const int error = HostFiles::LockExclusive(Handle)) Raise(error, ConverterStep::LockInclude);
    // Writing into the file being read would feed the output back in.
    HostFiles::FileIdentity identity{};
    if (const int error = HostFiles::Identity(Handle, identity)) Raise(error, ConverterStep::OpenInclude);
    if (SourceReader::IsOpenAs(identity)) Raise(70, ConverterStep::IncludeIsSource);
    int64_t length = 0;
    if (const int error = HostFiles::Length(Handle, length)) Raise(error, ConverterStep::FindIncludeEnd);
    const int64_t position = FirstMarkNearEnd(length);
    if (const int error = HostFiles::Seek(Handle, position)) Raise(error, ConverterStep::FindIncludeEnd);
    OutputStart = StoredEnd = LineEnd = position;
    OldLength = length;
    StartChunkAt(position);
}

bool IsOpen() { return Handle != HostFiles::NoHandle; }

void WriteLine(std::string_view text) {
    if (text.size() > MaxStringLength) Raise(15, ConverterStep::IncludeLineTooLong);
    Converter::CopyInto(BeginLine(text.size()), text);
    EndLine(text.size());
}

char* BeginLine(size_t room) {
    if (room > LineRoom) Raise(15, ConverterStep::IncludeLineTooLong);
    return Buffer + Buffered;
}

void EndLine(size_t length) {
    if (length > MaxStringLength) Raise(15, ConverterStep::IncludeLineTooLong);
    if (Failed) RaiseOnFailure(DiskFull);
    if (BufferedLines == MaxBufferedLines) {
        // Too many short lines to keep track of: the lines before this one
        // go to the file first, and it moves to the front.
        const size_t builtAt = Buffered;
        RaiseOnFailure(Flush());
        std::memmove(Buffer, Buffer + builtAt, length);
    }
    std::memcpy(Buffer + Buffered + length, CRLF.data(), CRLF.size());
    Buffered += length + CRLF.size();
    LineEnds[BufferedLines++] = static_cast<uint32_t>(Buffered);
    if (Buffered >= ChunkEnd) RaiseOnFailure(WriteOut(ChunkEnd));
}

void Complete() {
    RaiseOnFailure(Flush());
    if (const int error = CutOldBytes()) Raise(error, ConverterStep::CutOldIncludeBytes);
}

void Close() {
    if (!IsOpen()) return;
    if (Flush() == 0) CutOldBytes();
    HostFiles::Close(Handle);
    Handle = HostFiles::NoHandle;
    Forget();
}

}  // namespace IncludeWriter
