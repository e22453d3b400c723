// The guarded file as an ending signal's handler cuts it: back to where
// the guard says, with the bytes it holds put back first, whatever was
// written after them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Runs a table of cases through one guarded file: each writes the old bytes, guards the open file
// with a cut position and the bytes to put back, and writes new bytes at that position. The cut is
// then called directly, with no signal raised, and the file read back must match the expected
// bytes. The guard has to be set before the guarded write and taken off before the handle is
// closed.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GuardedFile, AnEndingCutsItBackAsItsGuardSays) {
    struct Case {
        const char* What;
        std::string Old;
        int64_t CutAt;
        std::string PutBack;
        std::string Written;  // at CutAt
        std::string After;
    };
    // In "more new bytes" the mark and JUNK fill bytes 5 to 9, and the 11 new bytes reach byte 15:
    // the cut must restore five bytes and also drop the six beyond the old end.
    const Case cases[] = {
        {"nothing written", "old\r\n", 5, "", "", "old\r\n"},
        {"new bytes cut off", "old\r\n", 5, "", "new li", "old\r\n"},
        {"a mark put back over fewer new bytes", "old\r\n\x1aJUNK", 5, "\x1aJUNK", "ne", "old\r\n\x1aJUNK"},
        {"a mark put back over more new bytes", "old\r\n\x1aJUNK", 5, "\x1aJUNK", "new line pa", "old\r\n\x1aJUNK"},
        {"old bytes past the cut", "old\r\nA\r\n\x1aJUNK", 8, "", "", "old\r\nA\r\n"},
    };
    const fs::path folder = fs::path(SCRATCH_ROOT) / "GuardedFile";
    fs::create_directories(folder);
    for (const Case& c : cases) {
        const fs::path file = folder / "out.inc";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Old;
        const int handle = open(file.c_str(), O_RDWR);
        ASSERT_GE(handle, 0);
        HostFiles::GuardFile(handle, c.CutAt, c.PutBack);
        size_t written = 0;
        EXPECT_EQ(HostFiles::WriteGuarded(handle, c.CutAt, c.Written, written), 0) << c.What;
        EXPECT_EQ(written, c.Written.size()) << c.What;
        HostFiles::CutToWholeLines();
        HostFiles::UnguardFile();
        HostFiles::CutToWholeLines();  // no file guarded: nothing happens
        close(handle);
        EXPECT_EQ(ReadBytes(file), c.After) << c.What;
    }
}

}  // namespace
