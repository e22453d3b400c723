#include "quorview/pace.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Pace {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr double BitsPerByte = 10;  // a start bit, eight data bits, a stop bit
constexpr auto LongestWait = std::chrono::milliseconds(10);

Clock::time_point LineStart;
double BytesPerSecond = 1;
uint64_t SentBytes = 0;

// When the line has carried `bytes` bytes, never a moment early.
Clock::time_point CarriedBy(uint64_t bytes) {
    return LineStart + std::chrono::ceil<Clock::duration>(Seconds(static_cast<double>(bytes) / BytesPerSecond));
}

}  // namespace

void Start(uint64_t bitsPerSecond) {
    BytesPerSecond = static_cast<double>(bitsPerSecond) / BitsPerByte;
    SentBytes = 0;
    LineStart = Clock::now();
}

uint64_t BytesDue() {
    const Clock::time_point now = Clock::now();
    auto carried = static_cast<uint64_t>(Seconds(now - LineStart).count() * BytesPerSecond);
    // Rounding must never let a byte out before its time.
    while (carried > SentBytes && CarriedBy(carried) > now) --carried;
    return carried > SentBytes ? carried - SentBytes : 0;
}

void Sent(uint64_t bytes) { SentBytes += bytes; }

void WaitForNextByte() { std::this_thread::sleep_until(std::min(CarriedBy(SentBytes + 1), Clock::now() + LongestWait)); }

}  // namespace Pace
