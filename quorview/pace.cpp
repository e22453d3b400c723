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

// The line since Start.
struct LineState {
    Clock::time_point Start{};
    double BytesPerSecond = 1;
    uint64_t SentBytes = 0;
};
LineState State;

// When the line has carried `bytes` bytes, never a moment early.
Clock::time_point CarriedBy(uint64_t bytes) {
    const Seconds carrying(static_cast<double>(bytes) / State.BytesPerSecond);
    return State.Start + std::chrono::ceil<Clock::duration>(carrying);
}

}  // namespace

void Start(uint64_t bitsPerSecond) {
    State = LineState{.Start = Clock::now(), .BytesPerSecond = static_cast<double>(bitsPerSecond) / BitsPerByte};
}

uint64_t BytesDue() {
    const Clock::time_point now = Clock::now();
    auto carried = static_cast<uint64_t>(Seconds(now - State.Start).count() * State.BytesPerSecond);
    // Rounding must never let a byte out before its time.
    while (carried > State.SentBytes && CarriedBy(carried) > now) --carried;
    return carried > State.SentBytes ? carried - State.SentBytes : 0;
}

void Sent(uint64_t bytes) { State.SentBytes += bytes; }

void WaitForNextByte() {
    std::this_thread::sleep_until(std::min(CarriedBy(State.SentBytes + 1), Clock::now() + LongestWait));
}

}  // namespace Pace
