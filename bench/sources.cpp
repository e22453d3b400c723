/*
 * Writes the files the programs are measured on and returns where they lie, how the table labels
 * them and what they contain. MakeSources creates the folder and fills one SourceSet for each
 * kind. MakeSet does the work common to them and takes the kind's writers as two callables, so
 * made and real art differ only in the lambdas handed to it. Only real art can be absent, and its
 * set then carries the reason. GiantSource describes a file without writing it.
 */
#include "bench/sources.h"

#include <array>
#include <filesystem>

#include "bench/real_art.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t ManyLines = 32767;  // the most lines quorvel2 can count
// Sizes, SizeNames, SizeLabels and the first four Seeds are read with the same index, so they must
// keep one order.
constexpr uint64_t Sizes[] = {uint64_t{4} << 10, uint64_t{32} << 10, uint64_t{1} << 20, uint64_t{64} << 20};
constexpr const char* SizeNames[] = {"4KiB", "32KiB", "1MiB", "64MiB"};
constexpr const char* SizeLabels[] = {"4 KiB", "32 KiB", "1 MiB", "64 MiB"};

struct KindNames {
    const char* File;   // "art" in "art-4KiB.ans"
    const char* Label;  // "art" in "4 KiB art"
    std::array<uint64_t, 5> Seeds;  // the four sizes', then the 32,767 lines'
};

KindNames NamesOf(SourceKind kind) {
    switch (kind) {
    case SourceKind::Art: return {"art", "art", {0x4B17, 0x32B1, 0xD00B, 0x51A7E, 0xB10C}};
    case SourceKind::ShortLines: return {"lines", "short-line", {0x5E71, 0x5E72, 0x5E73, 0x5E74, 0x5E75}};
    // Real art is cut from found screens, so its seeds stay zero and RealArtSet's lambdas ignore
    // them.
    default: return {"real", "real-art", {}};
    }
}

// Call this after the file is written, since the facts are taken from the path.
Source Made(SourceKind kind, const std::string& path, const std::string& label) {
    return {path, label, kind, AnsiArt::Examine(path)};
}

// Each kind's five sources; `write(path, bytes)` and `writeLines(path,
// lines)` make them.
template <typename BySize, typename ByLines>
SourceSet MakeSet(const fs::path& folder, SourceKind kind, BySize write, ByLines writeLines) {
    const KindNames names = NamesOf(kind);
    SourceSet set;
    set.Kind = kind;
    set.Present = true;
    // In the order of Sizes: index 2 writes "art-1MiB.ans", labels it "1 MiB art" and fills
    // Of1MiB.
    Source* sized[] = {&set.Of4KiB, &set.Of32KiB, &set.Of1MiB, &set.Of64MiB};
    for (int i = 0; i < 4; ++i) {
        const std::string path = (folder / (std::string(names.File) + "-" + SizeNames[i] + ".ans")).string();
        write(path, Sizes[i], names.Seeds[i]);
        *sized[i] = Made(kind, path, std::string(SizeLabels[i]) + " " + names.Label);
    }
    const std::string lines = (folder / (std::string(names.File) + "-32767-lines.ans")).string();
    writeLines(lines, ManyLines, names.Seeds[4]);
    set.ManyLines = Made(kind, lines, std::string("32,767-line ") + names.Label);
    return set;
}

// `made` picks the generator, `kind` the file names, labels and seeds; the two must agree.
SourceSet MadeKind(const fs::path& folder, AnsiArt::Kind made, SourceKind kind) {
    const auto bySize = [made](const std::string& path, uint64_t bytes, uint64_t seed) {
        AnsiArt::WriteSourceOfSize(made, path, bytes, seed);
    };
    const auto byLines = [made](const std::string& path, uint64_t lines, uint64_t seed) {
        AnsiArt::WriteSourceOfLines(made, path, lines, seed);
    };
    return MakeSet(folder, kind, bySize, byLines);
}

SourceSet RealArtSet(const fs::path& folder) {
    const std::vector<std::string> examples = RealArt::FindExamples();
    if (examples.empty()) {
        // Present stays false and the sources keep empty paths, so test Present before using them.
        SourceSet absent;
        absent.Kind = SourceKind::RealArt;
        absent.Absent = "no ansilove examples in " + RealArt::SearchedFolders();
        return absent;
    }
    // Joined once for all five files; the lambdas hold a reference, which is enough because
    // MakeSet ends before this scope does.
    const std::string screens = RealArt::Screens(examples);
    const auto bySize = [&screens](const std::string& path, uint64_t bytes, uint64_t) {
        RealArt::WriteSourceOfSize(path, screens, bytes);
    };
    const auto byLines = [&screens](const std::string& path, uint64_t lines, uint64_t) {
        RealArt::WriteSourceOfLines(path, screens, lines);
    };
    return MakeSet(folder, SourceKind::RealArt, bySize, byLines);
}

}  // namespace

std::string Source::FileName() const { return fs::path(Path).filename().string(); }

// The pointers lead into this object and last no longer than it does.
std::array<const SourceSet*, 3> Sources::Kinds() const { return {&Art, &ShortLines, &RealArt}; }

std::vector<const Source*> Sources::AnsiStreams() const {
    std::vector<const Source*> streams{&Art.Of64MiB};
    if (RealArt.Present) streams.push_back(&RealArt.Of64MiB);
    return streams;
}

Sources MakeSources(const std::string& directory) {
    // Makes missing parents too, and accepts a folder that is already there.
    fs::create_directories(directory);
    const fs::path folder(directory);
    Sources sources;
    sources.Directory = directory;
    sources.Art = MadeKind(folder, AnsiArt::Kind::Art, SourceKind::Art);
    sources.ShortLines = MadeKind(folder, AnsiArt::Kind::ShortLines, SourceKind::ShortLines);
    sources.RealArt = RealArtSet(folder);
    return sources;
}

Source GiantSource(const Sources& sources) {
    // The facts are multiplied, not read from a file, so the path need not exist yet: 16 times 64
    // MiB is 1 GiB.
    return {(fs::path(sources.Directory) / "art-1GiB.ans").string(), "1 GiB art", SourceKind::Art,
            AnsiArt::Times(sources.Art.Of64MiB.Facts, GiantRepeats)};
}
