// Quorvel2 built with a hook that changes the source between its two
// passes: the file named by QUORVEL2_SOURCE_AFTER_COUNT replaces it.
#include <cstdlib>
#include <filesystem>

#include "converter/converter.h"
#include "quorvel2/array_generator.h"

namespace ArrayGenerator {

void BetweenPasses() {
    const char* replacement = std::getenv("QUORVEL2_SOURCE_AFTER_COUNT");
    if (replacement == nullptr) return;
    std::filesystem::copy_file(replacement, ConverterSession::SourcePath(),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace ArrayGenerator
