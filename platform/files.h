// DOS-style files on the host's file system.
//
// Paths come in as CP437 text, with '\' or '/' between components; they
// become UTF-8 host paths only here. Every operation that can fail returns
// the error number of the failure (core/error_numbers.h), or 0 when
// it succeeded. Handles are plain integers; NoHandle stands for "no file".
// Everything here is synchronous, an operation over when it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace HostFiles {

inline constexpr int NoHandle = -1;

// How paths come in: the DOS way (CP437 text, '\' between components as
// '/' is), or as the host's own bytes, unchanged, as a command line gives
// them. The DOS way until told otherwise.
enum class PathForm { Dos, Host };
void TakePathsAs(PathForm form);

// The host's refusal (an errno value; on Windows a system error code, as
// GetLastError gives it) as the DOS error number it stands for.
int ErrorNumberFor(int error);

// Which file a handle reaches, whatever name it was opened by: device and
// inode, or on Windows the volume's serial number and the file index.
struct FileIdentity {
    uint64_t Device;
    uint64_t Inode;
    friend bool operator==(FileIdentity, FileIdentity) = default;
};

// True when the path names at least one ordinary file: a regular file, or a
// symbolic link to one, whose name does not begin with '.'. A path ending in
// '/', '\' or ':' stands for every file in that directory ("*.*"). The last
// component may hold the wildcards '*' and '?', matched the DOS way: name
// and pattern split at their last '.', each half matched on its own, '?'
// one character, '*' the rest of the half, letters in either case.
// Anything that fails means "no".
bool OrdinaryFileExists(std::string_view path);

// Why a path for which OrdinaryFileExists is false names no ordinary file,
// for a message that says so: it is a directory, a device (or FIFO or
// socket), a hidden file; or nothing at all (Missing, as for a pattern
// that matches no file).
enum class NoOrdinaryFile { Missing, Directory, Device, Hidden };
NoOrdinaryFile WhyNoOrdinaryFile(std::string_view path);

// Opens a regular file for reading, at its first byte. Anything else is
// refused once it is open, before a byte is read: a directory with 75, a
// device, FIFO or socket with 54. The open itself never waits on a FIFO.
int OpenForReading(std::string_view path, int& handle);

// The host's form of a path, as every operation here takes it (see
// PathForm); false for one that cannot reach the host (a NUL byte in it).
bool ToHostPath(std::string_view path, std::string& host);

// Opens a file for reading and writing, creating it when missing. Anything
// but a regular file or a directory is refused with 54 before it is opened
// in any way that could wait or act on a device.
// A file it made is removed again when it is closed, or when an ending
// signal cuts the lines back (CutToWholeLines), while no byte got into it
// and its name still leads to it: a run that wrote no line leaves the
// folder as it was.
int OpenForUpdate(std::string_view path, int& handle);
// The same for a file that is to be replaced whole (StartReplacement),
// but a symbolic link that leads nowhere is followed to nothing: nothing
// is made where it leads, the handle is a stand-in that no other open can
// reach (still "named" while the link leads nowhere), and the replacement
// takes the link's place.
int OpenForReplacing(std::string_view path, int& handle);
// True when `path` names the very file open as `handle`: false once
// another file has been put in its place, or it has been removed.
bool StillNamedBy(std::string_view path, int handle);

// Takes the exclusive lock that keeps two runs out of one file; 70 when
// another open of the file holds it. Released by Close. (On POSIX flock,
// and POSIX record locks on bytes far beyond any file's end where the file
// system keeps them, as network file systems do; on Windows LockFileEx on
// one byte far beyond any file's end, so that it stops another lock and
// never a read or a write.)
int LockExclusive(int handle);
// True when the file open as `handle` shows the lock this run holds
// (LockExclusive) through another open: the same file, even reached
// through another view of it whose device and inode differ (a FUSE mount
// of a folder that forwards locks), where the file system keeps record
// locks. Always false on Windows.
bool ShowsThisRunsLock(int handle);

int Identity(int handle, FileIdentity& identity);
// True when the program's standard output or standard error is written to
// the file behind `identity`, or to the file this run holds locked
// (ShowsThisRunsLock).
bool IsStandardOutputOrError(const FileIdentity& identity);
// True when standard error is written to the file that `path` names, or
// to the file this run holds locked (ShowsThisRunsLock): whatever is said
// there would go into it.
bool IsStandardError(std::string_view path);
int Length(int handle, int64_t& length);

// The block reader: the next bytes of the file, read from its start on.
// Fills `block` unless the file ends first; `got` is less than the block's
// size only at the end of the file.
int ReadBlock(int handle, std::span<char> block, size_t& got);
// Up to `bytes.size()` bytes from `at`, without moving through the file.
int ReadAt(int handle, int64_t at, std::span<char> bytes, size_t& got);

// The guard of the one file of a run whose new lines must end at a whole
// line on every way out the program takes part in: the include file. The
// caller knows where its lines end; the guard only says how an ending
// leaves the file. GuardFile: from now on an ending writes `putBack` at
// `cutAt` and cuts the file right after it: the file then ends at the last
// whole new line (`putBack` empty), or is exactly as it was before the new
// lines, when they went over a few bytes (an end-of-file mark and what
// follows it, at most 512) that `putBack` holds. A new guard replaces the
// one before; UnguardFile ends it.
//
// WriteGuarded writes bytes into the guarded file, and CutGuardedFile cuts
// it as an ending would; no signal ends the program in the middle of
// either. An ending signal's handler calls CutToWholeLines, which also
// removes a replacement not yet in place (see StartReplacement).
void GuardFile(int handle, int64_t cutAt, std::string_view putBack);
void UnguardFile();
// All of `bytes` at `at` of the file: 0, or the error number of the
// failure, with `written` how many got in either way.
int WriteGuarded(int handle, int64_t at, std::string_view bytes, size_t& written);
// 0, or the error number of the failure.
int CutGuardedFile();
// Only async-signal-safe calls, for an ending signal's handler. Does
// nothing when no file is guarded and no replacement is being written.
void CutToWholeLines();

// The replacement of a whole file: a new file, written beside the old one
// in its directory and put in its place by one rename, only once it is
// whole. The old file stays exactly as it was until then, and is never
// half replaced. The new one is named after the old, with
// ".quorvel-PID.partial" added (the old name cut short where the whole
// would be longer than a name may be), created exclusively, locked, and
// given the old one's permissions. Any path the file can be opened by
// serves.
//
// StartReplacement creates it, for the file open (and locked) as
// `replacedHandle` under `path` (an old file this run made only to lock
// it goes again at its Close while it is empty, as OpenForUpdate says).
// PutReplacementInPlace stores it on the disk and renames it over
// the old one. DropReplacement removes what was made; so does an ending
// signal (CutToWholeLines). A replacement left by SIGKILL keeps its name.
int StartReplacement(std::string_view path, int replacedHandle, int& handle);
int PutReplacementInPlace();
void DropReplacement();

int Close(int handle);

}  // namespace HostFiles
