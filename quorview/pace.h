// The speed of a modem line: ten bits a byte at a given rate. A byte is due
// once the line would have carried all of its bits.
#pragma once

#include <cstdint>

namespace Pace {

// The line starts now, with nothing sent.
void Start(uint64_t bitsPerSecond);
// How many more bytes the line would have carried by now.
uint64_t BytesDue();
void Sent(uint64_t bytes);
// Sleeps until the next byte is due, but never longer than a moment, so
// that a key is noticed at once.
void WaitForNextByte();

}  // namespace Pace
