/*
 * Writes the ANSI art sources into one directory, each from its own fixed seed, and examines each
 * file only after it is written, so the facts kept with a source come from the file on disk.
 */
#include "bench/sources.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t ManyLines = 32767;  // the most lines quorvel2 can count

Source OfSize(const fs::path& directory, const std::string& fileName, const std::string& label, uint64_t bytes,
              uint64_t seed) {
    const std::string path = (directory / fileName).string();
    AnsiArt::WriteSourceOfSize(path, bytes, seed);
    return {path, label, AnsiArt::Examine(path)};
}

}  // namespace

// Commands pass this bare name together with Sources::Directory, so each source has to lie
// directly in that folder, not in one below it.
std::string Source::FileName() const { return fs::path(Path).filename().string(); }

Sources MakeSources(const std::string& directory) {
    fs::create_directories(directory);
    const fs::path folder(directory);
    Sources sources;
    sources.Directory = directory;
    sources.Of4KiB = OfSize(folder, "art-4KiB.ans", "4 KiB", uint64_t{4} << 10, 0x4B17);
    sources.Of32KiB = OfSize(folder, "art-32KiB.ans", "32 KiB", uint64_t{32} << 10, 0x32B1);
    sources.Of1MiB = OfSize(folder, "art-1MiB.ans", "1 MiB", uint64_t{1} << 20, 0xD00B);
    sources.Of64MiB = OfSize(folder, "art-64MiB.ans", "64 MiB", uint64_t{64} << 20, 0x51A7E);
    const std::string lines = (folder / "art-32767-lines.ans").string();
    AnsiArt::WriteSourceOfLines(lines, ManyLines, 0xB10C);
    sources.ManyLines = {lines, "32,767-line", AnsiArt::Examine(lines)};
    return sources;
}
