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

}  // namespace
