// Reads and writes carried out beside the caller: in the order begun, each
// with the result Read or Write gives, and every one through by Close.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

class TransfersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("transfers-" + std::to_string(getpid()));
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    std::string PathOf(const char* name) const { return (Folder / name).string(); }

    std::string ReadBack(const char* name) const {
        std::ifstream in(Folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Folder;
};

TEST_F(TransfersTest, WritesUnderWayLandInTheOrderBegunAndAreThroughByClose) {
    // Pieces of very different sizes, so that a later small one would
    // overtake an earlier large one if the order were not kept.
    std::vector<std::string> pieces;
    for (size_t size : {size_t{300000}, size_t{1}, size_t{70000}, size_t{8} << 20}) {
        pieces.push_back(std::string(size, static_cast<char>('a' + pieces.size())));
    }
    int handle = HostFiles::NoHandle;
    ASSERT_EQ(HostFiles::OpenForUpdate(PathOf("out"), handle), 0);
    for (const std::string& piece : pieces) HostFiles::BeginWrite(handle, piece.data(), piece.size());
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        size_t written = 0;
        EXPECT_EQ(HostFiles::EndTransfer(handle, written), 0);
        EXPECT_EQ(written, pieces[i].size());
    }
    // The last one is left under way: Close must wait for it.
    ASSERT_EQ(HostFiles::Close(handle), 0);
    EXPECT_EQ(ReadBack("out"), pieces[0] + pieces[1] + pieces[2] + pieces[3]);
}

TEST_F(TransfersTest, CloseEndsWhatIsUnderWaySoThatOtherFilesCanTransfer) {
    // More files one after another than can transfer at once: each Close
    // must leave nothing of its file's transfers behind.
    const std::string bytes(100000, 'w');
    const char* const names[] = {"one", "two", "three", "four", "five"};
    for (const char* name : names) {
        int handle = HostFiles::NoHandle;
        ASSERT_EQ(HostFiles::OpenForUpdate(PathOf(name), handle), 0);
        for (unsigned i = 0; i < HostFiles::MaxTransfersUnderWay; ++i) {
            HostFiles::BeginWrite(handle, bytes.data(), bytes.size());
        }
        ASSERT_EQ(HostFiles::Close(handle), 0);
    }
    for (const char* name : names) EXPECT_EQ(ReadBack(name).size(), HostFiles::MaxTransfersUnderWay * bytes.size());
}

TEST_F(TransfersTest, ManyTransfersStayInOrderWhoeverCarriesThemOut) {
    // Ended at once, or with up to three more begun first: the caller then
    // often carries out a transfer itself while the helper is waking up.
    std::vector<std::string> pieces;
    std::string expected;
    for (size_t i = 0; i < 3000; ++i) {
        pieces.push_back(std::string(1 + (i * 7919) % 5000, static_cast<char>('a' + i % 26)));
        expected += pieces.back();
    }
    int handle = HostFiles::NoHandle;
    ASSERT_EQ(HostFiles::OpenForUpdate(PathOf("many"), handle), 0);
    size_t underWay = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        HostFiles::BeginWrite(handle, pieces[i].data(), pieces[i].size());
        ++underWay;
        const size_t keep = (i * 31) % HostFiles::MaxTransfersUnderWay;
        for (size_t written = 0; underWay > keep; --underWay) {
            ASSERT_EQ(HostFiles::EndTransfer(handle, written), 0);
        }
    }
    ASSERT_EQ(HostFiles::Close(handle), 0);
    ASSERT_EQ(ReadBack("many"), expected);

    ASSERT_EQ(HostFiles::OpenForReading(PathOf("many"), handle), 0);
    std::vector<std::string> blocks(HostFiles::MaxTransfersUnderWay, std::string(4099, '\0'));
    std::string got;
    size_t begun = 0;
    size_t ended = 0;
    for (size_t round = 0; got.size() < expected.size() && round < 100000; ++round) {
        const size_t keep = round % HostFiles::MaxTransfersUnderWay;
        while (begun - ended < HostFiles::MaxTransfersUnderWay && begun - ended <= keep) {
            std::string& block = blocks[begun++ % blocks.size()];
            HostFiles::BeginRead(handle, block.data(), block.size());
        }
        size_t done = 0;
        ASSERT_EQ(HostFiles::EndTransfer(handle, done), 0);
        got.append(blocks[ended++ % blocks.size()].data(), done);
    }
    HostFiles::Close(handle);
    EXPECT_EQ(got, expected);
}

TEST_F(TransfersTest, ReadsUnderWayFollowTheFileAndEndWithZeroAtItsEnd) {
    const std::string bytes = std::string(200000, 'x') + "tail";
    std::ofstream(Folder / "in", std::ios::binary) << bytes;
    int handle = HostFiles::NoHandle;
    ASSERT_EQ(HostFiles::OpenForReading(PathOf("in"), handle), 0);
    std::vector<std::string> blocks(HostFiles::MaxTransfersUnderWay, std::string(65536, '\0'));
    for (std::string& block : blocks) HostFiles::BeginRead(handle, block.data(), block.size());
    std::string got;
    for (std::string& block : blocks) {
        size_t done = 0;
        EXPECT_EQ(HostFiles::EndTransfer(handle, done), 0);
        got.append(block.data(), done);
    }
    EXPECT_EQ(got, bytes.substr(0, got.size()));
    EXPECT_EQ(got.size(), std::min(bytes.size(), HostFiles::MaxTransfersUnderWay * size_t{65536}));
    HostFiles::BeginRead(handle, blocks[0].data(), blocks[0].size());
    size_t done = 1;
    EXPECT_EQ(HostFiles::EndTransfer(handle, done), 0);
    EXPECT_EQ(done, 0u) << "the file has no byte left";
    HostFiles::Close(handle);
}

TEST_F(TransfersTest, AFailedTransferGivesItsErrorAndEndingNoneGivesNothing) {
    int handle = HostFiles::NoHandle;
    std::ofstream(Folder / "in") << "abc";
    ASSERT_EQ(HostFiles::OpenForReading(PathOf("in"), handle), 0);
    size_t done = 7;
    EXPECT_EQ(HostFiles::EndTransfer(handle, done), 0);
    EXPECT_EQ(done, 0u);
    // A write on a handle open for reading only fails as Write would.
    const char byte = 'z';
    HostFiles::BeginWrite(handle, &byte, 1);
    size_t direct = 0;
    const int expected = HostFiles::Write(handle, &byte, 1, direct);
    EXPECT_NE(expected, 0);
    EXPECT_EQ(HostFiles::EndTransfer(handle, done), expected);
    EXPECT_EQ(done, 0u);
    HostFiles::Close(handle);
    EXPECT_EQ(ReadBack("in"), "abc");
}

}  // namespace
