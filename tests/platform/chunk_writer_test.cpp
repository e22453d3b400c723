// The chunk writer cut short between two chunks, as an ending signal's
// handler cuts it: the file ends at its last whole new line, or is exactly
// as it was when no new line is whole yet, the bytes the new lines replace
// (an end-of-file mark and what follows it) included.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Chunk {
    std::string Bytes;
    std::vector<uint32_t> LineEnds;
};

struct Case {
    const char* What;
    std::string Old;
    size_t Start;  // where the new lines begin: the mark, or the old end
    std::vector<Chunk> Chunks;
    std::string After;  // the file once cut
};

TEST(ChunkWriter, CutShortBetweenChunksEndsAtAWholeLineOrAsItWas) {
    const Case cases[] = {
        {"no chunk yet", "old\r\n", 5, {}, "old\r\n"},
        {"a chunk inside the first line", "old\r\n", 5, {{"new li", {}}}, "old\r\n"},
        {"a whole line and part of one", "old\r\n", 5, {{"one\r\ntw", {5}}}, "old\r\none\r\n"},
        {"the part in a later chunk", "old\r\n", 5, {{"one\r\ntw", {5}}, {"o\r\nthr", {3}}},
         "old\r\none\r\ntwo\r\n"},
        {"over a mark, no line whole", "old\r\n\x1aJUNK", 5, {{"ne", {}}}, "old\r\n\x1aJUNK"},
        {"over a mark, past its bytes", "old\r\n\x1aJUNK", 5, {{"new line pa", {}}}, "old\r\n\x1aJUNK"},
        {"over a mark, one line whole", "old\r\n\x1aJUNK", 5, {{"A\r\nB", {3}}}, "old\r\nA\r\n"},
        {"over a mark, a whole chunk", "old\r\n\x1aJUNK", 5, {{"A\r\n", {3}}}, "old\r\nA\r\n"},
    };
    const fs::path folder = fs::path(SCRATCH_ROOT) / "ChunkWriter";
    fs::create_directories(folder);
    for (const Case& c : cases) {
        const fs::path file = folder / "out.inc";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Old;
        const int handle = open(file.c_str(), O_RDWR);
        ASSERT_GE(handle, 0);
        HostFiles::StartLines(handle, static_cast<int64_t>(c.Start), std::string_view(c.Old).substr(c.Start));
        for (const Chunk& chunk : c.Chunks) {
            EXPECT_EQ(HostFiles::WriteLines(chunk.Bytes, chunk.LineEnds).Error, 0) << c.What;
        }
        HostFiles::CutToWholeLines();
        HostFiles::StopLines();
        close(handle);
        EXPECT_EQ(ReadBytes(file), c.After) << c.What;
    }
}

// Many chunks that end inside lines, and the cut at once after one of
// them: the file is the old bytes and a prefix of the new lines, cut at a
// line end.
TEST(ChunkWriter, CutWhileChunksAreStoredKeepsAPrefixOfWholeLines) {
    const fs::path folder = fs::path(SCRATCH_ROOT) / "ChunkWriter";
    fs::create_directories(folder);
    const std::string old = "old\r\n";
    std::string all;  // every new line the chunks carry
    for (int n = 0; all.size() < 64 * 4096; ++n) all += "line " + std::to_string(n) + " of the new ones\r\n";
    constexpr size_t ChunkBytes = 4096;  // chunks that end inside lines
    for (size_t cutAfter : {1, 2, 3, 5, 8, 13, 21, 34, 55}) {
        const fs::path file = folder / "cut.inc";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << old;
        const int handle = open(file.c_str(), O_RDWR);
        ASSERT_GE(handle, 0);
        HostFiles::StartLines(handle, static_cast<int64_t>(old.size()), "");
        for (size_t chunk = 0; chunk < cutAfter; ++chunk) {
            const size_t from = chunk * ChunkBytes;
            std::vector<uint32_t> ends;
            for (size_t at = all.find('\n', from); at < from + ChunkBytes; at = all.find('\n', at + 1)) {
                ends.push_back(static_cast<uint32_t>(at + 1 - from));
            }
            EXPECT_EQ(HostFiles::WriteLines(std::string_view(all).substr(from, ChunkBytes), ends).Error, 0) << cutAfter;
        }
        HostFiles::CutToWholeLines();
        HostFiles::StopLines();
        close(handle);
        const std::string after = ReadBytes(file);
        ASSERT_GE(after.size(), old.size()) << cutAfter;
        EXPECT_EQ(after.substr(0, old.size()), old) << cutAfter;
        const std::string whole = all.substr(0, all.rfind('\n', cutAfter * ChunkBytes - 1) + 1);
        EXPECT_EQ(after.substr(old.size()), whole) << cutAfter;
    }
}

}  // namespace
