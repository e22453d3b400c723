// quorvel2 with the fault host (fault_host.h).
#include "quorvel2/array_generator.h"
#include "tests/faults/fault_host.h"

int main(int argc, char* argv[]) { return FaultHost::Main(ArrayGenerator::Program, argc, argv); }
