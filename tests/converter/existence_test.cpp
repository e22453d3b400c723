// The existence check: DOS wildcards, letter case, a trailing separator,
// and which kinds of directory entry count as ordinary files.
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "scratch.h"

namespace {

TEST(ExistenceCheck, FindsOrdinaryFilesTheDosWay) {
    const fs::path folder = FreshScratch();
    for (const char* name : {"LOGO.ANS", "readme", "multi.part.txt", ".hidden", "sub/inner.txt", "X:one.txt",
                             "caf\xc3\xa9.txt", "trail."}) {
        fs::create_directories((folder / name).parent_path());
        WriteBytes(folder / name, "x");
    }
    fs::create_directory(folder / "empty");
    fs::create_directory(folder / "dir.ans");
    fs::create_symlink(folder / "LOGO.ANS", folder / "link.lnk");
    fs::create_directory_symlink(folder / "sub", folder / "dirlink");
    fs::create_symlink(folder / "gone.ans", folder / "broken.bad");
    ASSERT_EQ(std::system(("mkfifo " + (folder / "pipe.fif").string()).c_str()), 0);

    const std::string base = folder.string() + "/";
    struct Case {
        std::string Path;
        bool Exists;
    };
    const Case cases[] = {
        {base + "LOGO.ANS", true},
        {base + "logo.ans", false},  // a name without wildcards is the host's, case and all
        {base + "logo.*", true},
        {base + "*.ans", true},
        {base + "*.*", true},
        {base + "L?GO.ANS", true},
        {base + "LOGO?.ANS", false},
        {base + "L?GO.AN", false},
        {base + "LO*.A*", true},
        {base + "L*Q.ANS", true},  // '*' takes the rest of its half
        {base + "*.AN", false},
        {base + "readme", true},
        {base + "READ*", true},
        {base + "sub/*", false},  // no extension in the pattern: only names without one
        {base + "readme.*", true},
        {base + "multi.*", false},  // the base of multi.part.txt is multi.part
        {base + "multi.part.*", true},
        {base + "*.TXT", true},
        {base + "trail", false},
        {base + "trai?", true},
        {base + "trail.", true},
        {base + "caf\x82.txt", true},  // CP437 0x82 is e acute
        {base + "CAF\x90.*", true},    // and 0x90 its capital
        {base + "CAF\x90.txt", false},
        {base + ".hidden", false},
        {base + ".h*", false},
        {base + "*.hidden", false},
        {base + "sub", false},
        {base + "sub/", true},
        {base + "sub\\", true},
        {folder.string() + "\\sub\\inner.txt", true},
        {base + "sub/inner.txt/", false},
        {base + "empty/", false},
        {base + "empty\\*.*", false},
        {base + "dir.*", false},
        {base + "dir.ans", false},
        {base + "link.lnk", true},
        {base + "*.lnk", true},
        {base + "dirlink", false},
        {base + "dirlink/", true},
        {base + "broken.bad", false},
        {base + "*.bad", false},
        {base + "pipe.fif", false},
        {base + "*.fif", false},
        {base + "X:", true},  // a trailing ':' stands for every file with that start here
        {base + "Y:", false},
        {base + "nodir/*.*", false},
        {base + "nodir/", false},
        {std::string("LOGO.ANS\0", 9), false},
        {"/dev/null", false},
        {"/dev/nul?", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HostFiles::OrdinaryFileExists(c.Path), c.Exists) << c.Path;
}

TEST(ExistenceCheck, APatternWithoutFolderSearchesTheWorkingDirectory) {
    const fs::path folder = FreshScratch();
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    WriteBytes(folder / "one.txt", "x");
    EXPECT_TRUE(HostFiles::OrdinaryFileExists("*.*"));
    EXPECT_TRUE(HostFiles::OrdinaryFileExists("ONE.*"));
    fs::current_path(previous);
}

}  // namespace
