// The error numbers the programs report, as "Error N at pgm-ctr: L" shows
// them: BASIC's run-time error numbers, raised by the console and the
// converters' steps, and onto which the host's refusals are mapped (the
// host layer's files). Each is also the exit status of a run it ends. The
// README lists them; the converters say each in words (ErrorWords).
#pragma once

#include <cstdint>

namespace ErrorNumber {
inline constexpr int16_t IllegalFunctionCall = 5;  // the console given a position or colour out of range
inline constexpr int16_t Overflow = 6;             // quorvel2's line count passing 32,767
inline constexpr int16_t OutOfMemory = 7;
inline constexpr int16_t StringTooLong = 15;
inline constexpr int16_t FileNotFound = 53;
inline constexpr int16_t BadFileMode = 54;  // a device, FIFO or socket where a file belongs
inline constexpr int16_t DeviceIoError = 57;
inline constexpr int16_t FileAlreadyExists = 58;  // every name for a new file beside the include file taken
inline constexpr int16_t DiskFull = 61;
inline constexpr int16_t InputPastEnd = 62;
inline constexpr int16_t BadFileName = 64;
inline constexpr int16_t TooManyFiles = 67;
inline constexpr int16_t DeviceUnavailable = 68;  // standard output a pipe whose reader has gone
inline constexpr int16_t PermissionDenied = 70;  // locked by another run, or a file the run may not write into
inline constexpr int16_t AccessDenied = 75;
inline constexpr int16_t PathNotFound = 76;
}  // namespace ErrorNumber
