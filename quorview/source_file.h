// The file on show, read in large blocks up to its first end-of-file mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/viewer_files.h"

namespace SourceFile {

// What keeps an opened file from being read, for a message; empty when
// nothing does.
std::string Refused(const ViewerFiles::Opened& opened);

// Opens the file for reading. Empty when it is open, otherwise what keeps
// it from being read, for a message.
std::string Open(const std::string& path);
// With `on`, every LF that no CR comes before is given as CR LF, as the
// converters' --lf takes it; kept across Close.
void EndLinesAtLineFeeds(bool on);
// The next bytes of the file, up to but not including its first mark 26;
// empty once the mark or the end of the file is reached, or a read failed.
// Valid until the next call.
std::string_view NextBlock();
// The first block of the file, as NextBlock will give it first: empty for
// an empty file, or one that begins with the mark.
std::string_view Beginning();
// NextBlock without --lf's line ends: the file's own bytes, for an
// include file's evaluation.
std::string_view NextRawBlock();
// From now on NextBlock gives, instead of the file's bytes, the text that
// the lines of each run rebuild (IncludeFile::Text), read again from the
// file, a 26 among them too. False when the file cannot be read again (a
// pipe).
struct Run {
    uint64_t Start;
    uint64_t End;
};
bool ShowInclude(std::vector<Run> runs);
// Back to the file's first byte, to read it once more: false when it
// cannot be read again (a pipe, a terminal). After ShowInclude, back
// to the first run's text.
bool Rewind();
// True when `path` names the very file open.
bool IsNamedBy(const std::string& path);
// The SAUCE record's tail of the file open (Sauce::ReadTail), when it is
// an ordinary file; empty otherwise.
std::string SauceTail();
// Why a read failed; empty when none did.
std::string Failure();
void Close();

}  // namespace SourceFile
