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

// The buffers take turns, in a ring: while the chunks in the ones before
// are being written, beside the writer, lines are built in the current one.
// Each holds the rest of a line begun in the chunk before, then whole
// lines, each with where it ends; a line being built lies right behind
// them, in room that is always there. A buffer being written out also
// knows where in the file its chunk starts and how many lines end in it.
struct LineBuffer {
    char Bytes[BufferSize + LineRoom + CRLF.size()];
    uint32_t LineEnds[MaxBufferedLines];
    int64_t At;
    size_t Lines;
};
constexpr int BufferCount = 4;
static_assert(BufferCount - 1 <= static_cast<int>(HostFiles::MaxTransfersUnderWay));
LineBuffer Buffers[BufferCount];
int Current = 0;
// The chunks being written: the buffers before the current one, the oldest
// first.
int Writing = 0;
// The bytes waiting in the current buffer, and how many lines end in them.
size_t Buffered = 0;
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
// The file from OutputStart to StoredEnd holds the new bytes handed to
// writes so far (the current buffer goes on from StoredEnd), up to
// LineEnd the whole lines of the writes that have ended; OldLength is
// where the file ended before.
int64_t OutputStart = 0;
int64_t StoredEnd = 0;
int64_t LineEnd = 0;
int64_t OldLength = 0;
// A write failed: the file holds the whole lines before it, and no more
// lines may follow them.
bool Failed = false;

void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

char* Bytes() { return Buffers[Current].Bytes; }

int After(int buffer) { return (buffer + 1) % BufferCount; }

LineBuffer& OldestWritten() { return Buffers[(Current + BufferCount - Writing) % BufferCount]; }

void StartChunkAt(int64_t position) {
    ChunkEnd = BufferSize - static_cast<size_t>(position % static_cast<int64_t>(BufferSize));
}

void Forget() {
    Buffered = 0;
    BufferedLines = 0;
}

// The lines of `ends` that end within the first `size` bytes.
size_t LinesWithin(const uint32_t* ends, size_t count, size_t size) {
    return static_cast<size_t>(std::upper_bound(ends, ends + count, size) - ends);
}

// On a failed write the file keeps only the lines stored whole: those of
// the chunk that failed which it took, and none after them. The chunks
// after it must be through before the file is cut.
void KeepWholeLines(const LineBuffer& failed, size_t written) {
    HostFiles::AbandonTransfers(Handle);
    Writing = 0;
    const size_t whole = LinesWithin(failed.LineEnds, failed.Lines, written);
    StoredEnd = LineEnd = whole == 0 ? LineEnd : failed.At + failed.LineEnds[whole - 1];
    HostFiles::Truncate(Handle, StoredEnd);
    OldLength = StoredEnd;
    Failed = true;
    Forget();
}

// Waits for the oldest chunk being written.
int FinishOldest() {
    const LineBuffer& oldest = OldestWritten();
    size_t written = 0;
    const int error = HostFiles::EndTransfer(Handle, written);
    --Writing;
    if (error == 0) {
        if (oldest.Lines > 0) LineEnd = oldest.At + oldest.LineEnds[oldest.Lines - 1];
    } else {
        KeepWholeLines(oldest, written);
    }
    return error;
}

int FinishWriting() {
    while (Writing > 0) {
        if (const int error = FinishOldest()) return error;
    }
    return 0;
}

// The first `size` bytes of the current buffer handed to a write; what
// follows them moves to the front of the next buffer, which becomes the
// current one.
void StartWriting(size_t size) {
    LineBuffer& from = Buffers[Current];
    LineBuffer& to = Buffers[After(Current)];
    HostFiles::BeginWrite(Handle, from.Bytes, size);
    ++Writing;
    from.At = StoredEnd;
    from.Lines = LinesWithin(from.LineEnds, BufferedLines, size);
    const size_t kept = BufferedLines - from.Lines;
    for (size_t i = 0; i < kept; ++i) {
        to.LineEnds[i] = from.LineEnds[from.Lines + i] - static_cast<uint32_t>(size);
    }
    BufferedLines = kept;
    std::memcpy(to.Bytes, from.Bytes + size, Buffered - size);
    Buffered -= size;
    Current = After(Current);
    StoredEnd += static_cast<int64_t>(size);
    StartChunkAt(StoredEnd);
}

// The first `size` bytes of the current buffer on their way to the file,
// once the next buffer is free.
int WriteOut(size_t size) {
    if (Failed) return DiskFull;
    if (Writing == BufferCount - 1) {
        if (const int error = FinishOldest()) return error;
    }
    if (size > 0) StartWriting(size);
    return 0;
}

// Every buffered byte to the file: it then ends with a whole line.
int Flush() {
    if (const int error = WriteOut(Buffered)) return error;
    return FinishWriting();
}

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
    Writing = 0;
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
    return Bytes() + Buffered;
}

void EndLine(size_t length) {
    if (length > MaxStringLength) Raise(15, ConverterStep::IncludeLineTooLong);
    if (Failed) RaiseOnFailure(DiskFull);
    if (BufferedLines == MaxBufferedLines) {
        // Too many short lines to keep track of: the lines before this one
        // go to the file first, and it moves to the front.
        const char* const built = Bytes() + Buffered;
        RaiseOnFailure(Flush());
        std::memmove(Bytes(), built, length);
    }
    std::memcpy(Bytes() + Buffered + length, CRLF.data(), CRLF.size());
    Buffered += length + CRLF.size();
    Buffers[Current].LineEnds[BufferedLines++] = static_cast<uint32_t>(Buffered);
    if (Buffered >= ChunkEnd) RaiseOnFailure(WriteOut(ChunkEnd));
}

int SettleWriting() { return FinishWriting(); }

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
