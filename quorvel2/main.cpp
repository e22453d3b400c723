// Quorvel2: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in a string array, one element a line.
#include "quorvel2/array_generator.h"

int main(int argc, char* argv[]) {
    try {
        if (ConverterRunner::Begin(ArrayGenerator::Texts, argc, argv)) ArrayGenerator::WriteStatements();
        return ConverterRunner::End();
    } catch (...) {
        return ConverterRunner::End(std::current_exception());
    }
}
