// Inside the front end: lets the include file be checked against the open
// source before anything is written to it.
#pragma once

#include "platform/files.h"

namespace SourceReader {

// True when the source is open and is the file behind `identity`.
bool IsOpenAs(const HostFiles::FileIdentity& identity);

}  // namespace SourceReader
