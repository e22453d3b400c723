// Quorvel2's conversion: a string array declared with as many elements as
// the source has lines, one element assignment a line.
#pragma once

namespace ArrayGenerator {

// The whole run, from the cleared screen to "Done!" or the message that
// ends it early; the run's status. A RunError goes to the caller.
int Run();

}  // namespace ArrayGenerator
