// The one place where a test build of the programs may step in: at a few
// moments of the file operations, given the host path concerned, it may
// change the file system as another process could at that very moment
// (remove the source, put a FIFO in its place...). Only test builds define
// QUORVEL_FAULT_POINT and link an implementation; in the programs the
// point is nothing at all.
#pragma once

#include <string>

namespace HostFiles {

enum class FaultMoment {
    SourceFound,        // the existence check has just found an ordinary file
    OpeningForReading,  // a file is about to be opened for reading
    IncludeLocked,      // the include file's lock has just been taken
    ReplacementWritten, // a chunk has just gone to the replacement of the include file
};

#if defined(QUORVEL_FAULT_POINT)
void FaultPoint(FaultMoment moment, const std::string& hostPath);
#else
inline void FaultPoint(FaultMoment, const std::string&) {}
#endif

}  // namespace HostFiles
