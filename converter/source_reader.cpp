#include "converter/source_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/quote_rule.h"
#include "converter/texts.h"

namespace SourceReader {
namespace {

constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;
using IncludeGrammar::EndOfFileMark;

// A line begun in one block goes on in the next: its first part moves to
// the room in front of the block, which is never shorter than the longest
// allowed line.
constexpr size_t RestRoom = (MaxStringLength + 1 + 4095) / 4096 * 4096;

// Invariants:
// - the unread bytes are Buffer[Start, End), read from the file open as
//   Handle (NoHandle: none is open, and the rest means nothing);
// - MarkAt is the first mark 26 among them, or End when they hold none;
// - LineFeedMayFollow: the last line ended at a CR that was the last byte
//   read, so an LF at Start still belongs to that line end.
struct ReaderState {
    int Handle = HostFiles::NoHandle;
    HostFiles::FileIdentity Identity{};
    size_t Start = 0;
    size_t End = 0;
    size_t MarkAt = 0;
    bool FileEndReached = false;
    bool LineFeedMayFollow = false;
    bool LineRead = false;        // a line has been returned since the open
    bool LineFeedsOnly = false;   // the first line held an LF and no CR ended it
    bool LineFeedEnds = false;    // a lone LF ends a line too (--lf)
    // Where the blocks are read to; the rest says what of it is live.
    alignas(4096) char Buffer[RestRoom + BlockSize];
};
ReaderState State;

// The reading state afresh, the buffer left as it is.
void Reset(int handle, bool lineFeedEnds) {
    State.Handle = handle;
    State.Identity = {};
    State.Start = State.End = State.MarkAt = 0;
    State.FileEndReached = State.LineFeedMayFollow = State.LineRead = State.LineFeedsOnly = false;
    State.LineFeedEnds = lineFeedEnds;
}

[[noreturn]] void Raise(int number, int16_t location) { RaiseRunError(static_cast<int16_t>(number), location); }

void ReadNextBlock() {
    const size_t rest = State.End - State.Start;
    std::memmove(State.Buffer + RestRoom - rest, State.Buffer + State.Start, rest);
    size_t got = 0;
    if (const int error = HostFiles::ReadBlock(State.Handle, {State.Buffer + RestRoom, BlockSize}, got)) {
        Raise(error, PgmCtr::ReadSource);
    }
    State.Start = RestRoom - rest;
    State.End = RestRoom + got;
    State.FileEndReached = got < BlockSize;
    const void* mark = std::memchr(State.Buffer + RestRoom, EndOfFileMark, got);
    State.MarkAt = mark ? static_cast<size_t>(static_cast<const char*>(mark) - State.Buffer) : State.End;
}

// False when the file has no byte left.
bool HaveByte() {
    if (State.Start == State.End && !State.FileEndReached) ReadNextBlock();
    return State.Start < State.End;
}

// No line reaches past a mark, so `from` never lies beyond MarkAt.
size_t FindLineStop(size_t from) {
    const void* cr = std::memchr(State.Buffer + from, CarriageReturn, State.MarkAt - from);
    const size_t crAt = cr ? static_cast<size_t>(static_cast<const char*>(cr) - State.Buffer) : State.MarkAt;
    if (!State.LineFeedEnds) return crAt;
    const void* lf = std::memchr(State.Buffer + from, LineFeed, crAt - from);
    return lf ? static_cast<size_t>(static_cast<const char*>(lf) - State.Buffer) : crAt;
}

// A first line that no CR ended but that holds an LF: the source was
// saved with Unix line ends, and reads as one long line.
void NoteFirstLine(std::string_view line, bool endedAtCarriageReturn) {
    if (!State.LineRead && !endedAtCarriageReturn && !State.LineFeedEnds) {
        State.LineFeedsOnly = std::memchr(line.data(), LineFeed, line.size()) != nullptr;
    }
    State.LineRead = true;
}

// The line end at `stop` consumed. The mark is never consumed.
void ConsumeLineEnd(size_t stop) {
    if (State.Buffer[stop] == LineFeed) {
        State.Start = stop + 1;
        return;
    }
    if (State.Buffer[stop] != CarriageReturn) {
        State.Start = stop;
        return;
    }
    State.Start = stop + 1;
    if (State.Start == State.End) {
        State.LineFeedMayFollow = true;
    } else if (State.Buffer[State.Start] == LineFeed) {
        ++State.Start;
    }
}

// Where the line after the CR at `cr` starts: an LF right after it is
// part of the line end. The CR is not the scan's last byte.
const char* AfterLineEnd(const char* cr) { return cr[1] == LineFeed ? cr + 2 : cr + 1; }

#if defined(__SSE2__)
constexpr size_t WordBytes = 64;

// A bit for each CR among the 64 bytes at `at`, the first byte's lowest.
uint64_t CarriageReturnBits(const char* at) {
    uint64_t bits = 0;
    for (size_t i = 0; i < WordBytes; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        const auto crs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(CarriageReturn))));
        bits |= uint64_t{crs} << i;
    }
    return bits;
}
#endif

}  // namespace

CountedLines CountLinesPlainly(const char* from, const char* limit, size_t most, size_t longest) {
    CountedLines counted{0, from};
    for (const char* at = from; counted.Lines < most && at + 1 < limit; ++at) {
        if (*at != CarriageReturn) {
            if (static_cast<size_t>(at + 1 - counted.After) > longest) break;
            continue;
        }
        ++counted.Lines;
        counted.After = AfterLineEnd(at);
        at = counted.After - 1;
    }
    return counted;
}

CountedLines CountLines(const char* from, const char* limit, size_t most, size_t longest) {
    CountedLines counted{0, from};
#if defined(__SSE2__)
    // Whole words of 64 bytes before the limit's last byte: a word's CRs
    // are counted at once when they are not more than are left to count
    // and the line before the first one is not too long (the ones after it
    // are shorter than a word, so no longer than the longest, which is
    // never shorter than a word here).
    const char* at = from;
    if (longest >= WordBytes) {
        for (; limit - 1 - at >= static_cast<ptrdiff_t>(WordBytes); at += WordBytes) {
            // Bytes before After belong to a line end already counted.
            uint64_t bits = CarriageReturnBits(at);
            if (counted.After > at) bits &= ~uint64_t{0} << (counted.After - at);
            if (bits == 0) {
                if (static_cast<size_t>(at + WordBytes - counted.After) > longest) break;
                continue;
            }
            const auto crs = static_cast<size_t>(std::popcount(bits));
            const char* const first = at + std::countr_zero(bits);
            if (crs > most - counted.Lines || static_cast<size_t>(first - counted.After) > longest) break;
            counted.Lines += crs;
            counted.After = AfterLineEnd(at + (63 - std::countl_zero(bits)));
        }
    }
    // The rest, and a word whose CRs cannot all be counted at once.
    const CountedLines rest = CountLinesPlainly(counted.After, limit, most - counted.Lines, longest);
    return {counted.Lines + rest.Lines, rest.After};
#else
    return CountLinesPlainly(from, limit, most, longest);
#endif
}

size_t SkipLines(size_t most) {
    if (State.Start >= State.MarkAt || !State.LineRead || State.LineFeedEnds || State.LineFeedMayFollow) return 0;
    const CountedLines counted =
        CountLines(State.Buffer + State.Start, State.Buffer + State.MarkAt, most, MaxStringLength);
    State.Start = static_cast<size_t>(counted.After - State.Buffer);
    return counted.Lines;
}

void Open(std::string_view path, bool lineFeedEnds) {
    Converter::RefuseUnopenablePath(path, PgmCtr::OpenSource);
    Close();
    int handle = HostFiles::NoHandle;
    if (const int error = HostFiles::OpenForReading(path, handle)) Raise(error, PgmCtr::OpenSource);
    Reset(handle, lineFeedEnds);
    if (const int error = HostFiles::Identity(handle, State.Identity)) Raise(error, PgmCtr::OpenSource);
}

bool IsOpen() { return State.Handle != HostFiles::NoHandle; }

const HostFiles::FileIdentity& Identity() { return State.Identity; }

bool ShowsIncludeLock() { return IsOpen() && HostFiles::ShowsThisRunsLock(State.Handle); }

int64_t Length() {
    int64_t length = 0;
    if (const int error = HostFiles::Length(State.Handle, length)) Raise(error, PgmCtr::MeasureSource);
    return length;
}

bool AtEnd() {
    // Most lines start here: a byte is read, and it is not the mark.
    if (State.Start < State.MarkAt) return false;
    if (!HaveByte()) return true;
    if (State.LineFeedMayFollow) {
        State.LineFeedMayFollow = false;
        if (State.Buffer[State.Start] == LineFeed) {
            ++State.Start;
            if (!HaveByte()) return true;
        }
    }
    return State.Buffer[State.Start] == EndOfFileMark;
}

std::string_view ReadLine() {
    if (AtEnd()) Raise(ErrorNumber::InputPastEnd, PgmCtr::ReadPastSourceEnd);
    size_t scanned = State.Start;
    for (;;) {
        const size_t stop = FindLineStop(scanned);
        const size_t length = stop - State.Start;
        const std::string_view line(State.Buffer + State.Start, length);
        if (length > MaxStringLength) {
            NoteFirstLine(line, false);
            Raise(ErrorNumber::StringTooLong, PgmCtr::SourceLineTooLong);
        }
        if (stop < State.End) {
            NoteFirstLine(line, State.Buffer[stop] == CarriageReturn);
            ConsumeLineEnd(stop);
            return line;
        }
        if (State.FileEndReached) {
            NoteFirstLine(line, false);
            State.Start = State.End;
            return line;
        }
        ReadNextBlock();
        scanned = State.Start + length;
    }
}

char* ReadLineQuotedInto(char* out) {
    // A line that ends at a CR within the block, once the first line is
    // read: what ReadLine would return, quoted on the way. Any other line,
    // or one too long, is left unread, and read and quoted the usual way.
    if (State.Start < State.MarkAt && State.LineRead && !State.LineFeedEnds && !State.LineFeedMayFollow) {
        const QuoteRule::QuotedPiece piece =
            QuoteRule::QuoteToLineEnd(out, State.Buffer + State.Start, State.Buffer + State.MarkAt);
        const size_t stop = static_cast<size_t>(piece.Stop - State.Buffer);
        if (stop < State.MarkAt && State.Buffer[stop] == CarriageReturn) {
            ConsumeLineEnd(stop);
            return piece.End;
        }
    }
    return QuoteRule::QuoteLineInto(out, ReadLine());
}

void Close() {
    if (!IsOpen()) return;
    HostFiles::Close(State.Handle);
    Reset(HostFiles::NoHandle, false);
}

bool SawLineFeedsOnly() { return State.LineFeedsOnly; }

}  // namespace SourceReader
