// The converters' steps that can fail, as "at pgm-ctr: L" shows them: 2xx
// the two files, 3xx quorvel's statements, 4xx quorvel2's, 5xx the run as
// a whole; the console's own, 1xx, are with the fatal error
// (ansi/run_error.h). The README lists the table.
#pragma once

#include <cstdint>

#include "ansi/run_error.h"

namespace PgmCtr {
inline constexpr int16_t OpenSource = 201;
inline constexpr int16_t MeasureSource = 202;
inline constexpr int16_t ReadSource = 203;
inline constexpr int16_t ReadPastSourceEnd = 204;
inline constexpr int16_t SourceLineTooLong = 205;
inline constexpr int16_t SourceIsInclude = 206;
inline constexpr int16_t OpenInclude = 211;
inline constexpr int16_t LockInclude = 212;
inline constexpr int16_t IncludeIsSource = 213;
inline constexpr int16_t FindIncludeEnd = 214;
inline constexpr int16_t IncludeLineTooLong = 215;
inline constexpr int16_t WriteInclude = 216;
inline constexpr int16_t CutOldIncludeBytes = 217;
inline constexpr int16_t IncludeIsStandardStream = 218;
inline constexpr int16_t CreateReplacement = 219;
inline constexpr int16_t PutReplacementInPlace = 220;
inline constexpr int16_t QuotedLineTooLong = 221;

inline constexpr int16_t StringStatementTooLong = 301;

inline constexpr int16_t LineCountOverflow = 401;
inline constexpr int16_t ElementStatementTooLong = 402;

inline constexpr int16_t OutOfMemory = 501;  // memory refused anywhere in the run
}  // namespace PgmCtr
