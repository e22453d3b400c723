// The fatal error and its table: every error number the programs report and
// every step that can fail, as "Error N at pgm-ctr: L" shows them. The
// numbers are BASIC's run-time error numbers, onto which the host's
// refusals are mapped (files.cpp); each is also the exit status of a run it
// ends. The README lists both tables.
#pragma once

#include <cstdint>

struct RunError {
    int16_t Number;    // the error number, also the program's exit status
    int16_t Location;  // the step that failed, shown after "at pgm-ctr:"
};

namespace ErrorNumber {
inline constexpr int16_t IllegalFunctionCall = 5;  // the console given a position or colour out of range
inline constexpr int16_t Overflow = 6;             // quorvel2's line count passing 32,767
inline constexpr int16_t OutOfMemory = 7;
inline constexpr int16_t StringTooLong = 15;
inline constexpr int16_t FileNotFound = 53;
inline constexpr int16_t BadFileMode = 54;  // a device, FIFO or socket where a file belongs
inline constexpr int16_t DeviceIoError = 57;
inline constexpr int16_t DiskFull = 61;
inline constexpr int16_t InputPastEnd = 62;
inline constexpr int16_t BadFileName = 64;
inline constexpr int16_t TooManyFiles = 67;
inline constexpr int16_t PermissionDenied = 70;  // locked by another run, or a file the run may not write into
inline constexpr int16_t AccessDenied = 75;
inline constexpr int16_t PathNotFound = 76;
}  // namespace ErrorNumber

// The steps, by program part: 1xx the console, 2xx the two files, 3xx
// quorvel's statements, 4xx quorvel2's, 5xx the run as a whole.
namespace PgmCtr {
inline constexpr int16_t MoveCursor = 101;
inline constexpr int16_t SetColor = 102;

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
