// Quorvel's conversion: the whole source text rebuilt in one string
// variable, one statement a source line.
#pragma once

namespace StringGenerator {

// The whole run, from the cleared screen to "Done!" or the message that
// ends it early; the run's status. A RunError goes to the caller.
int Run();

}  // namespace StringGenerator
