// One output file of a program's own making (or standard output), every
// write of which is checked: a short write or an error is kept, and told
// once at the end, never lost.
#pragma once

#include <cstddef>
#include <string>

namespace CheckedOutput {

// Opens `path` for writing, created or emptied; "-" is standard output.
// Empty when it is open, otherwise what keeps it from being written, for a
// message. Its writes are HostIo::CheckedWrite's, so a size limit is a
// failed write rather than the program's end.
std::string Open(const std::string& path);
// Writes the bytes (through a buffer). After a failure nothing more is
// written.
void Write(const void* data, size_t size);
// True once a write has failed.
bool Failed();
// Nothing more is written, and Close removes the file: what was written
// of it is of no use.
void Discard();
// Writes what is buffered and closes the file. Empty when every byte got
// through, otherwise the failure ("No space left on device"). A regular
// file that could not be written whole is removed: a cut-short picture is
// of no use. A device (/dev/full) stays.
std::string Close();

}  // namespace CheckedOutput
