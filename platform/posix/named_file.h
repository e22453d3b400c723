// The host layer's own: a file by the folder it stands in (kept open) and
// its name there, so that it can be reached however long its path is,
// whatever becomes of the path's folders meanwhile, and from a signal
// handler, which may use only the *at calls. And the include file this run
// made (OpenForUpdate), which goes again when no line got into it.
#pragma once

#include <limits.h>

#include <string>

namespace HostFiles {

// Invariant: Folder is an open folder, or -1 with Name empty.
struct NamedFile {
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
};

// The folder part of `host` opened, and its last component; false, with
// errno set, when the folder cannot be opened or the name is too long.
bool OpenNamedFile(const std::string& host, NamedFile& file);
void CloseNamedFile(NamedFile& file);
// True when the name leads to the file open as `handle` (through links,
// as a path does), and that file is empty. Async-signal-safe.
bool NamesEmptyFile(const NamedFile& file, int handle);

// Removes the include file this run made, when no other run holds its
// lock, no byte got into it and its name still leads to it. Only
// async-signal-safe calls, for CutToWholeLines; Close forgets the file.
void RemoveMadeFileWhenEmpty();

}  // namespace HostFiles
