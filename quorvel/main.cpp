// Quorvel: an ANSI/ASCII file becomes BASIC statements that rebuild its
// text in one string variable.
#include "quorvel/string_generator.h"

int main(int argc, char* argv[]) {
    try {
        if (ConverterRunner::Begin(StringGenerator::Texts, argc, argv)) StringGenerator::WriteStatements();
        return ConverterRunner::End();
    } catch (...) {
        return ConverterRunner::End(std::current_exception());
    }
}
