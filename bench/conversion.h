// One conversion as a user makes it: the program run whole, its three
// answers (source, include file, variable name) through a pipe, into an
// include file that does not exist yet, the file's size checked after.
#pragma once

#include <cstdint>
#include <string>

#include "bench/ansi_art.h"
#include "bench/child_run.h"
#include "bench/sources.h"

namespace Conversion {

enum class Program { Quorvel, Quorvel2 };

const char* Name(Program program);

// The include file a correct run appends to an empty file: what tells a
// run that converted from one that only ended quickly.
uint64_t ExpectedIncludeBytes(Program program, const AnsiArt::SourceFacts& source);

// `programs` is the folder the programs are in. Each throws when the run
// did not end with status 0 or wrote other than the expected include file.
double Seconds(const std::string& programs, Program program, const std::string& directory, const Source& source);
long PeakKiB(const std::string& programs, Program program, const std::string& directory, const Source& source);

// Throws unless `file` in `directory` has `bytes` bytes, then removes it.
void CheckAndRemove(const std::string& directory, const std::string& file, uint64_t bytes, const std::string& who);

}  // namespace Conversion
