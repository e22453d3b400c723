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
// part can be cut back to the last whole line.
constexpr size_t MaxBufferedLines = 16 * 1024;

char Buffer[BufferSize];
size_t Buffered = 0;
uint32_t LineEnds[MaxBufferedLines];
size_t BufferedLines = 0;

int Handle = HostFiles::NoHandle;
// The file from OutputStart to StoredEnd holds the new lines stored so
// far; OldLength is where the file ended before.
int64_t OutputStart = 0;
int64_t StoredEnd = 0;
int64_t OldLength = 0;
// A write failed: the file holds the whole lines before it, and no more
// lines may follow them.
bool Failed = false;

void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

void Forget() {
    Buffered = 0;
    BufferedLines = 0;
}

// On a failed write the file keeps only the lines stored whole.
void KeepWholeLines(size_t written) {
    const uint32_t* wholeEnd = std::upper_bound(LineEnds, LineEnds + BufferedLines, written);
    StoredEnd += wholeEnd == LineEnds ? 0 : *(wholeEnd - 1);
    HostFiles::Truncate(Handle, StoredEnd);
    OldLength = StoredEnd;
    Failed = true;
}

int Flush() {
    if (Failed) return DiskFull;
    if (Buffered == 0) return 0;
    size_t written = 0;
    const int error = HostFiles::Write(Handle, Buffer, Buffered, written);
    if (error == 0) {
        StoredEnd += static_cast<int64_t>(Buffered);
    } else {
        KeepWholeLines(written);
    }
    Forget();
    return error;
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

void FlushOrRaise() {
    if (const int error = Flush()) Raise(error, ConverterStep::WriteInclude);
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
    OutputStart = StoredEnd = OldLength = 0;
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
    OutputStart = StoredEnd = position;
    OldLength = length;
}

bool IsOpen() { return Handle != HostFiles::NoHandle; }

void WriteLine(std::string_view text) {
    if (text.size() > MaxStringLength) Raise(15, ConverterStep::IncludeLineTooLong);
    const size_t size = text.size() + CRLF.size();
    if (Failed || Buffered + size > BufferSize || BufferedLines == MaxBufferedLines) FlushOrRaise();
    if (!text.empty()) std::memcpy(Buffer + Buffered, text.data(), text.size());
    std::memcpy(Buffer + Buffered + text.size(), CRLF.data(), CRLF.size());
    Buffered += size;
    LineEnds[BufferedLines++] = static_cast<uint32_t>(Buffered);
}

void Complete() {
    FlushOrRaise();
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
