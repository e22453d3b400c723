/*
 * Defines one function with an empty body: calling it changes nothing.
 */
#include "quorvel2/array_generator.h"

namespace ArrayGenerator {

void BetweenPasses() {}

}  // namespace ArrayGenerator
