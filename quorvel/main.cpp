// Quorvel: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in one string variable.
#include "quorvel/string_generator.h"

int main(int argc, char* argv[]) { return ConverterRunner::Main(StringGenerator::Program, argc, argv); }
