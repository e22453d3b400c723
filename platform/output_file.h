// The host's half of CheckedOutput (checked_output.h): opening, closing
// and removing the file. Inside the host layer only.
#pragma once

#include <string>

namespace OutputFile {

// `path` opened for writing, created or emptied; "-" is standard output.
struct Opened {
    int Fd = -1;     // HostIo's descriptor, or -1 with Error set
    int Error = 0;   // the errno of what kept it from being opened
    bool OnDisk = false;  // a file on a disk, which a failed write may remove
};
Opened Open(const std::string& path);
// The errno of a failed close, or 0.
int Close(int fd);
// The file at `path` removed.
void Remove(const std::string& path);

}  // namespace OutputFile
