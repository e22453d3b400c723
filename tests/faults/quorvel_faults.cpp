// quorvel with the fault host (fault_host.h).
#include "quorvel/string_generator.h"
#include "tests/faults/fault_host.h"

int main(int argc, char* argv[]) { return FaultHost::Main(StringGenerator::Program, argc, argv); }
