// The source file as lines. A line ends at CR (a directly following LF is
// consumed with it), before the end-of-file mark 26, which is never
// consumed, or at the end of the file. A lone LF (unless told otherwise),
// NUL and every other byte stay in the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files.h"

namespace SourceReader {

// The source is read a block of this size at a time.
inline constexpr size_t BlockSize = 256 * 1024;

// Opens the source at its first byte; with `lineFeedEnds` a lone LF ends a
// line as well (it is consumed with it), for sources saved with Unix line
// ends. 64 for an empty path or one with a wildcard, before the host is
// asked; the host's refusal otherwise (a source that is no longer an
// ordinary file among them).
void Open(std::string_view path, bool lineFeedEnds);
bool IsOpen();
// Which file is open, whatever name it was opened by.
const HostFiles::FileIdentity& Identity();
// True when the source shows the include file's lock: the include file,
// reached through another view of it (HostFiles::ShowsThisRunsLock).
bool ShowsIncludeLock();
// The file's length in bytes.
int64_t Length();
// True when no byte is left or the next one is the mark 26; consumes
// nothing a later ReadLine would return.
bool AtEnd();
// The next line without its line end: 62 at the end, 15 when longer than
// MaxStringLength. The view stays valid until the next call to the reader.
std::string_view ReadLine();
// The next line quoted at `out` (QuoteRule::QuoteLineInto(out, ReadLine())),
// most lines in one pass over their bytes; the end of what it wrote, with
// the same errors. `out` has room for MaxStringLength bytes.
char* ReadLineQuotedInto(char* out);
// For a count of the lines: up to `most` of the next lines read and
// counted without a call a line, where ReadLine would return each of them
// within the block read and raise nothing (a line ended by a CR that is
// not the block's last byte, an LF after it consumed, shorter than the
// longest string); 0 where it cannot, and the lines are then read as
// usual. How many were skipped.
size_t SkipLines(size_t most);
void Close();

// The skip's scan, from the start of a line up to `limit`: the lines ended
// by a CR before the limit's last byte, at most `most` of them and each at
// most `longest` bytes long (its line end left out), are counted; the
// first that is not ends it. Lines is their count, After where the next
// line starts (after the last CR and an LF directly after it). A SIMD
// routine: CountLinesPlainly, a byte at a time, is its reference.
struct CountedLines {
    size_t Lines;
    const char* After;
};
CountedLines CountLines(const char* from, const char* limit, size_t most, size_t longest);
CountedLines CountLinesPlainly(const char* from, const char* limit, size_t most, size_t longest);

// True when, since the open, the first line held an LF and was not ended
// by a CR (a source with Unix line ends read the DOS way), lone LFs not
// ending lines.
bool SawLineFeedsOnly();

}  // namespace SourceReader
