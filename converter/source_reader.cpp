#include <cstring>

#include "converter/converter.h"
#include "converter/path_rule.h"
#include "converter/source_identity.h"
#include "platform/files.h"

namespace SourceReader {
namespace {

constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;
constexpr char EndOfFileMark = 26;

// The buffers take turns, in a ring: lines are read out of the current
// one while the next blocks are read into the others, beside the reader.
// Each has room in front of its block for the rest of a line begun in the
// buffer before it, which is never longer than the longest allowed line.
// A block is only waited for when the unread bytes are such a rest.
constexpr int BufferCount = 4;
static_assert(BufferCount - 1 <= static_cast<int>(HostFiles::MaxTransfersUnderWay));
constexpr size_t RestRoom = MaxStringLength + 1;
char Buffers[BufferCount][RestRoom + BlockSize + LineSlack];
int Current = 0;
// The unread bytes are Data()[Start, End).
size_t Start = 0;
size_t End = 0;
// The first mark 26 among the unread bytes, or End when they hold none:
// found once a block, so that a line is searched for CR alone.
size_t MarkAt = 0;
bool FileEndReached = false;
// The blocks after the current one are being read into the other buffers.
bool ReadingAhead = false;
// A CR ended the last line: an LF right after it belongs to that line end.
bool LineFeedMayFollow = false;
int Handle = HostFiles::NoHandle;
HostFiles::FileIdentity OpenIdentity{};

char* Data() { return Buffers[Current]; }

void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

int After(int buffer) { return (buffer + 1) % BufferCount; }

void ReadAheadInto(int buffer) { HostFiles::BeginRead(Handle, Buffers[buffer] + RestRoom, BlockSize); }

void ReadBlock() {
    if (!ReadingAhead) {
        for (int buffer = After(Current); buffer != Current; buffer = After(buffer)) ReadAheadInto(buffer);
        ReadingAhead = true;
    }
    const int next = After(Current);
    const size_t rest = End - Start;
    char* const into = Buffers[next];
    std::memcpy(into + RestRoom - rest, Data() + Start, rest);
    size_t got = 0;
    if (const int error = HostFiles::EndTransfer(Handle, got)) Raise(error, ConverterStep::ReadSource);
    // The buffer left behind takes the block after those under way.
    if (got != 0) ReadAheadInto(Current);
    Current = next;
    Start = RestRoom - rest;
    End = RestRoom + got;
    if (got == 0) FileEndReached = true;
    const void* mark = std::memchr(Data() + Start, EndOfFileMark, End - Start);
    MarkAt = mark ? static_cast<size_t>(static_cast<const char*>(mark) - Data()) : End;
}

// False when the file has no byte left.
bool HaveByte() {
    if (Start == End && !FileEndReached) ReadBlock();
    return Start < End;
}

// No line reaches past a mark, so `from` never lies beyond MarkAt.
size_t FindLineStop(size_t from) {
    const void* cr = std::memchr(Data() + from, CarriageReturn, MarkAt - from);
    return cr ? static_cast<size_t>(static_cast<const char*>(cr) - Data()) : MarkAt;
}

// The line end at `stop` consumed. An LF right after a CR goes with it
// when it is already read; when the CR was the last byte read, the next
// AtEnd looks for it. The mark is never consumed.
void ConsumeLineEnd(size_t stop) {
    if (Data()[stop] != CarriageReturn) {
        Start = stop;
        return;
    }
    Start = stop + 1;
    if (Start == End) {
        LineFeedMayFollow = true;
    } else if (Data()[Start] == LineFeed) {
        ++Start;
    }
}

}  // namespace

void Open(std::string_view path) {
    Converter::RefuseUnopenablePath(path, ConverterStep::OpenSource);
    Close();
    int handle = HostFiles::NoHandle;
    if (const int error = HostFiles::OpenForReading(path, handle)) Raise(error, ConverterStep::OpenSource);
    Handle = handle;
    if (const int error = HostFiles::Identity(Handle, OpenIdentity)) Raise(error, ConverterStep::OpenSource);
    Current = 0;
    Start = End = MarkAt = 0;
    FileEndReached = false;
    ReadingAhead = false;
    LineFeedMayFollow = false;
}

bool IsOpen() { return Handle != HostFiles::NoHandle; }

bool IsOpenAs(const HostFiles::FileIdentity& identity) { return IsOpen() && OpenIdentity == identity; }

int64_t Length() {
    int64_t length = 0;
    if (const int error = HostFiles::Length(Handle, length)) Raise(error, ConverterStep::MeasureSource);
    return length;
}

bool AtEnd() {
    // Most lines start here: a byte is read, and it is not the mark.
    if (Start < MarkAt) return false;
    if (!HaveByte()) return true;
    if (LineFeedMayFollow) {
        LineFeedMayFollow = false;
        if (Data()[Start] == LineFeed) {
            ++Start;
            if (!HaveByte()) return true;
        }
    }
    return Data()[Start] == EndOfFileMark;
}

std::string_view ReadLine() {
    if (AtEnd()) Raise(62, ConverterStep::ReadPastSourceEnd);
    size_t scanned = Start;
    for (;;) {
        const size_t stop = FindLineStop(scanned);
        const size_t length = stop - Start;
        if (length > MaxStringLength) Raise(15, ConverterStep::SourceLineTooLong);
        const std::string_view line(Data() + Start, length);
        if (stop < End) {
            ConsumeLineEnd(stop);
            return line;
        }
        if (FileEndReached) {
            Start = End;
            return line;
        }
        ReadBlock();
        scanned = Start + length;
    }
}

std::string_view UnreadBytes() {
    // Empty too while an LF may follow the last line's CR: that CR was the
    // last byte read.
    return std::string_view(Data() + Start, MarkAt > Start ? MarkAt - Start : 0);
}

void TakeLine(size_t length) { ConsumeLineEnd(Start + length); }

void Close() {
    if (!IsOpen()) return;
    HostFiles::Close(Handle);
    Handle = HostFiles::NoHandle;
    ReadingAhead = false;
}

}  // namespace SourceReader
