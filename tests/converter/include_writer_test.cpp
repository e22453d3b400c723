// The include file: appending after old content, the end-of-file mark near
// the end, old bytes cut off, the buffer, a disk that takes only part of a
// write, the lock, and the refusals of open.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "platform/files.h"
#include "scratch.h"

namespace {

class IncludeWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = FreshScratch();
        Include = Folder / "out.inc";
    }
    // Runs even when an assertion or an error ended the test early. Many tests have closed the
    // writer by then, so a second Close must do no harm.
    void TearDown() override {
        IncludeWriter::Close();
        SourceReader::Close();
    }

    void WriteLines(const std::vector<std::string>& lines) {
        IncludeWriter::Open(Include.string(), false);
        for (const std::string& line : lines) IncludeWriter::WriteLine(line);
        IncludeWriter::Complete();
        IncludeWriter::Close();
    }

    fs::path Folder;
    fs::path Include;
};

// A mark counts when it lies within the last 256 bytes of the file; new lines then start at its
// place, and otherwise at the end of the file.
TEST_F(IncludeWriterTest, NewLinesFollowTheOldContentOrTheMarkNearTheEnd) {
    const std::string lines = "X\r\nY\r\n";
    // The mark and 256 letters make 257 bytes, one too many for the mark to be noticed; with 255
    // letters it is exactly the first of the last 256 bytes.
    const std::string farBack = "a\x1a" + std::string(256, 'b');
    const std::string justWithin = "a\x1a" + std::string(255, 'b');
    struct Case {
        const char* What;
        std::string Old;
        std::string Expected;
    };
    // With 200 old bytes behind the mark and just 6 new ones, overwriting alone would leave 194
    // old bytes standing, so the file has to be shortened as well. In the last case the nearer
    // mark is replaced and the far one stays as content.
    const Case cases[] = {
        {"empty file", "", lines},
        {"old lines", "old\r\n", "old\r\n" + lines},
        {"a trailing mark", "old\r\n\x1a", "old\r\n" + lines},
        {"the first of two marks", "old\x1a\x1a", "old" + lines},
        {"old bytes after the mark are cut off", "old\x1atail end", "old" + lines},
        {"more old bytes after the mark than new ones", "\x1a" + std::string(200, 'z'), lines},
        {"a mark 256 bytes from the end", justWithin, "a" + lines},
        {"a mark further back stays", farBack, farBack + lines},
        {"a mark further back, one near the end", farBack + "\x1a", farBack + lines},
    };
    for (const Case& c : cases) {
        WriteBytes(Include, c.Old);
        WriteLines({"X", "Y"});
        EXPECT_EQ(ReadBytes(Include), c.Expected) << c.What;
    }
}

TEST_F(IncludeWriterTest, AMissingFileIsCreated) {
    WriteLines({"", "t$ = \"\""});
    EXPECT_EQ(ReadBytes(Include), "\r\nt$ = \"\"\r\n");
}

// Opening must not cut the file at the mark yet; the cut waits until there is a line to store.
TEST_F(IncludeWriterTest, AFileNothingIsWrittenToStaysAsItWas) {
    const std::string old = "old\x1atail";
    WriteBytes(Include, old);
    WriteLines({});
    EXPECT_EQ(ReadBytes(Include), old);
}

TEST_F(IncludeWriterTest, LinesBeyondTheBufferAllReachTheFile) {
    // More bytes than the buffer holds, and more lines than it keeps track
    // of, in a file that had a mark with old bytes after it.
    std::vector<std::string> lines;
    std::string expected = "old";
    for (int i = 0; i < 40000; ++i) {
        // Every third line is empty and the others carry 0 to 16 dots, so line ends fall at
        // changing places against the end of the buffer.
        lines.push_back(i % 3 == 0 ? "" : "line " + std::to_string(i) + std::string(i % 17, '.'));
        expected += lines.back() + "\r\n";
    }
    // The last line has the greatest length allowed, and must still fit after all that went before
    // it.
    lines.emplace_back(MaxStringLength, 'x');
    expected += lines.back() + "\r\n";
    WriteBytes(Include, "old\x1a" + std::string(100, 'z'));
    WriteLines(lines);
    EXPECT_EQ(ReadBytes(Include), expected);
}

TEST_F(IncludeWriterTest, CloseWithoutCompleteStillStoresEveryLine) {
    WriteBytes(Include, "old\x1atail");
    IncludeWriter::Open(Include.string(), false);
    IncludeWriter::WriteLine("A");
    IncludeWriter::Close();
    EXPECT_EQ(ReadBytes(Include), "oldA\r\n");
}

TEST_F(IncludeWriterTest, ATextLongerThanTheLongestStringIsError15) {
    IncludeWriter::Open(Include.string(), false);
    EXPECT_EQ(RaisedBy([] { IncludeWriter::WriteLine(std::string(MaxStringLength + 1, 'x')); }),
              (RunError{15, PgmCtr::IncludeLineTooLong}));
    IncludeWriter::Close();
    EXPECT_EQ(ReadBytes(Include), "");
}

TEST_F(IncludeWriterTest, ALineBuiltInPlaceIsALineOnlyOnceEnded) {
    IncludeWriter::Open(Include.string(), false);
    IncludeWriter::WriteLine("A");
    Converter::CopyInto(IncludeWriter::BeginLine(8), "built");
    IncludeWriter::EndLine(5);
    // Begun, never ended: the next line starts afresh in its place.
    Converter::CopyInto(IncludeWriter::BeginLine(8), "dropped");
    Converter::CopyInto(IncludeWriter::BeginLine(8), "B");
    IncludeWriter::EndLine(1);
    // Failing at its end or asking for too much room leaves nothing behind.
    IncludeWriter::BeginLine(MaxStringLength + 1);
    EXPECT_EQ(RaisedBy([] { IncludeWriter::EndLine(MaxStringLength + 1); }),
              (RunError{15, PgmCtr::IncludeLineTooLong}));
    EXPECT_EQ(RaisedBy([] { IncludeWriter::BeginLine(IncludeWriter::LineRoom + 1); }),
              (RunError{15, PgmCtr::IncludeLineTooLong}));
    Converter::CopyInto(IncludeWriter::BeginLine(8), "unended");
    IncludeWriter::Close();
    EXPECT_EQ(ReadBytes(Include), "A\r\nbuilt\r\nB\r\n");
}

// How many of the new bytes [start, end) of the file the chunks stored so
// far hold: each chunk as large as the new bytes before it (FirstChunkSize
// at least, ChunkSize at most), ending at a multiple of its size in the
// file.
size_t StoredBytes(size_t start, size_t end) {
    for (size_t at = start;;) {
        const size_t size =
            std::clamp(std::bit_floor(at - start), IncludeWriter::FirstChunkSize, IncludeWriter::ChunkSize);
        const size_t next = (at / size + 1) * size;
        if (next > end) return at - start;
        at = next;
    }
}

// An ending signal's handler cuts the file as the writer guards it: after
// any number of lines, some of them stored in chunks that end inside a
// line, the file is its old bytes (up to the mark) and the whole lines
// stored so far, or exactly as it was while none is.
TEST_F(IncludeWriterTest, AnEndingLeavesTheOldBytesAndTheWholeLinesStored) {
    const std::string line = std::string(999, 'L') + "\r\n";
    struct Case {
        std::string Old;
        size_t Kept;  // the old bytes before the mark
        int Lines;
    };
    const Case cases[] = {
        {"old\r\n", 5, 0}, {"old\r\n\x1aJUNK", 5, 0}, {"old\r\n\x1aJUNK", 5, 100},
        {"old\r\n", 5, 300}, {"old\r\n\x1aJUNK", 5, 300}, {"old\r\n\x1a", 5, 800}, {"", 0, 600},
    };
    for (const Case& c : cases) {
        WriteBytes(Include, c.Old);
        IncludeWriter::Open(Include.string(), false);
        for (int i = 0; i < c.Lines; ++i) IncludeWriter::WriteLine(line.substr(0, 999));
        HostFiles::CutToWholeLines();
        const size_t stored = StoredBytes(c.Kept, c.Kept + c.Lines * line.size());
        std::string expected = stored == 0 ? c.Old : c.Old.substr(0, c.Kept);
        for (size_t i = 0; i < stored / line.size(); ++i) expected += line;
        EXPECT_EQ(ReadBytes(Include), expected) << c.Old.size() << " old bytes, " << c.Lines << " lines";
        IncludeWriter::Close();
    }
}

// A file size limit acts as a disk that is full at that size: a write
// beyond it stores only the bytes below it.
class FileSizeLimit {
public:
    // Lowers the soft limit and leaves the hard one alone, so the destructor may raise it again
    // without special rights. SIGXFSZ must be ignored, since by default it ends the process;
    // ignored, the write returns an error the writer can report.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        Signal = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit holds for the whole process, so it has to be lifted before other files are
    // written.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, Signal);
    }

private:
    rlimit Saved{};
    void (*Signal)(int) = nullptr;
};

TEST_F(IncludeWriterTest, AWriteTheDiskTakesInPartLeavesTheWholeLinesBeforeIt) {
    // Lines of 1,001 bytes, so that the chunks written end inside lines; the
    // disk fills in the first chunk, on a chunk's end or beyond it.
    const std::string line = std::string(999, 'L') + "\r\n";
    const size_t chunk = IncludeWriter::ChunkSize;
    struct Case {
        size_t Old;
        size_t Limit;
    };
    const Case cases[] = {
        {0, 500},    {0, chunk - 1},    {0, chunk},    {0, chunk + 1}, {0, 2 * chunk + 1500},
        {1000, chunk}, {1000, chunk + 700}, {3, 3 * chunk - 2},
    };
    for (const Case& c : cases) {
        const std::string old(c.Old, 'o');
        WriteBytes(Include, old);
        RunError raised{};
        {
            const FileSizeLimit limit(c.Limit);
            raised = RaisedBy([&] {
                IncludeWriter::Open(Include.string(), false);
                for (int i = 0; i < 1000; ++i) IncludeWriter::WriteLine(line.substr(0, 999));
                IncludeWriter::Complete();
            });
            IncludeWriter::Close();
        }
        EXPECT_EQ(raised, (RunError{61, PgmCtr::WriteInclude})) << c.Old << " + " << c.Limit;
        std::string expected = old;
        for (size_t i = 0; i < (c.Limit - c.Old) / line.size(); ++i) expected += line;
        EXPECT_EQ(ReadBytes(Include), expected) << c.Old << " + " << c.Limit;
    }
}

TEST_F(IncludeWriterTest, AFileOpenInAnotherRunIsError70) {
    IncludeWriter::Open(Include.string(), false);
    int other = HostFiles::NoHandle;
    ASSERT_EQ(HostFiles::OpenForUpdate(Include.string(), other), 0);
    EXPECT_EQ(HostFiles::LockExclusive(other), 70);
    HostFiles::Close(other);

    WriteBytes(Folder / "second.inc", "");
    ASSERT_EQ(HostFiles::OpenForUpdate((Folder / "second.inc").string(), other), 0);
    ASSERT_EQ(HostFiles::LockExclusive(other), 0);
    IncludeWriter::Close();
    EXPECT_EQ(RaisedBy([&] { IncludeWriter::Open((Folder / "second.inc").string(), false); }),
              (RunError{70, PgmCtr::LockInclude}));
    HostFiles::Close(other);
}

TEST_F(IncludeWriterTest, RefusalsOfOpenCarryTheirNumbersAndCreateNothing) {
    fs::create_directory(Folder / "dir");
    WriteBytes(Folder / "file", "x");
    ASSERT_EQ(std::system(("mkfifo " + (Folder / "fifo").string()).c_str()), 0);
    const std::string base = Folder.string() + "/";
    struct Case {
        std::string Path;
        int16_t Number;
    };
    std::vector<Case> cases = {
        {"", 64},
        {base + "*.inc", 64},
        {base + "out?.inc", 64},
        {base + "nodir/out.inc", 76},
        {base + "nodir\\out.inc", 76},
        {base + "file/out.inc", 76},
        {base + "dir", 75},
        {base + "dir/", 75},
        {base + std::string(300, 'n'), 64},
        {"/dev/null", 54},
        {base + "fifo", 54},  // and it must not wait for a reader
    };
    // A block device of no disk at all: were it opened, nothing could be hurt.
    if (std::system(("mknod " + base + "disk b 7 250 2>/dev/null").c_str()) == 0) {
        cases.push_back({base + "disk", 54});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedBy([&] { IncludeWriter::Open(c.Path, false); }), (RunError{c.Number, PgmCtr::OpenInclude}))
            << c.Path;
        EXPECT_FALSE(IncludeWriter::IsOpen());
    }
    EXPECT_FALSE(fs::exists(base + "out?.inc"));
    EXPECT_FALSE(fs::exists(base + "nodir"));
}

}  // namespace
