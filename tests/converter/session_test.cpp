// The session: the three questions, the existence check, the name rule,
// and the ends of a run.
#include <string>
#include <vector>

#include "ansi/console.h"
#include "converter/converter.h"
#include "platform/keyboard.h"
#include "tests/support/screen_view.h"
#include "tests/support/test_key_source.h"
#include "scratch.h"

namespace {

// An answer becomes one Character key for each byte, then Enter, so an empty answer is Enter
// alone: {"a", "b", ""} gives five keys.
std::vector<Keyboard::Key> Typed(const std::vector<std::string>& answers) {
    std::vector<Keyboard::Key> keys;
    for (const std::string& answer : answers) {
        // The cast keeps a byte such as \x82 at 130, where a signed char would make it negative. A
        // CR inside an answer goes in as a Character key, not as Enter, so it can end up in the
        // name.
        for (const char c : answer) keys.push_back({Keyboard::KeyKind::Character, static_cast<uint8_t>(c)});
        keys.push_back({Keyboard::KeyKind::Enter, 13});
    }
    return keys;
}


class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { Console::StartInMemory(80, 25); }
    void TearDown() override {
        // The reader and the writer are not members of the fixture, so a file left open would
        // still be open in the next test. Tests that opened nothing come through here too.
        IncludeWriter::Close();
        SourceReader::Close();
    }

    // The keys must be queued before AskAnswers reads them. Each call begins a new run, so one
    // test can ask many times. Only the third prompt comes from the caller.
    void Answer(const std::vector<std::string>& answers) {
        TestKeySource::StartTyped(Typed(answers));
        ConverterSession::BeginRun();
        ConverterSession::AskAnswers("Third question                  : ");
    }
};

TEST_F(SessionTest, TheQuestionsLineUpAndKeepTheAnswersAsTyped) {
    Console::PutText("left over from before");
    // The screen keeps every byte typed, but the names used are first fields: "  Logo.ANS" opens
    // Logo.ANS, the quoted answer keeps its comma and loses " rest", and "menu,more" gives menu.
    Answer({"  Logo.ANS", "\"out, put.inc\" rest", "menu,more"});
    EXPECT_EQ(RowText(1), "Full pathname to ANSI/ASCII file:   Logo.ANS");
    EXPECT_EQ(RowText(2), "Full pathname to .INC file      : \"out, put.inc\" rest");
    EXPECT_EQ(RowText(3), "Third question                  : menu,more");
    EXPECT_EQ(Console::CursorRow(), 4);
    EXPECT_EQ(Console::CursorColumn(), 1);
    EXPECT_EQ(ConverterSession::TargetName(), "menu");
    // The files the session opens are the answers' first fields.
    const fs::path folder = FreshScratch();
    // The answers are relative names, so the test moves into the scratch folder. The working
    // directory belongs to the whole process and has to be put back for the tests that follow.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    WriteBytes(folder / "Logo.ANS", "A\r\n");
    ConverterSession::OpenSource();
    ConverterSession::OpenInclude();
    ConverterSession::FinishRun();
    fs::current_path(previous);
    // Nothing was converted, so the file holds just the two empty lines that FinishRun adds.
    EXPECT_EQ(ReadBytes(folder / "out, put.inc"), "\r\n\r\n");
}

// Any name the include file stands, BASIC's or not, a "$" added unless it
// ends in one.
TEST_F(SessionTest, TheNameRuleEndsAVariableNameInADollarSign) {
    struct Case {
        std::string Typed;
        std::string Name;
    };
    // Only the last byte decides: "a$b" ends in b and gets another "$", while "logo$$" stays.
    // Blanks are not trimmed, so "logo " becomes "logo $", and an empty name becomes "$" alone.
    const Case cases[] = {
        {"logo", "logo$"}, {"logo$", "logo$"}, {"t$", "t$"},     {"Menu.2", "Menu.2$"}, {"z9.$", "z9.$"},
        {"", "$"},         {"logo ", "logo $"}, {"a$b", "a$b$"}, {"logo$$", "logo$$"},  {"\x82t", "\x82t$"},
    };
    for (const Case& c : cases) {
        Answer({"a", "b", c.Typed});
        EXPECT_TRUE(ConverterSession::ApplyNameRule()) << '"' << c.Typed << '"';
        EXPECT_EQ(ConverterSession::TargetName(), c.Name) << '"' << c.Typed << '"';
    }
}

// A name that holds the mark 26, a CR or an LF would break the include
// file for later runs: refused on the row below the answers, unchanged.
TEST_F(SessionTest, TheNameRuleRefusesWhatWouldBreakTheFile) {
    const std::string refused[] = {"logo\x1a", "a\rb", "\x1a"};
    for (const std::string& name : refused) {
        Answer({"a", "b", name});
        EXPECT_FALSE(ConverterSession::ApplyNameRule()) << '"' << name << '"';
        EXPECT_EQ(ConverterSession::TargetName(), name);
        EXPECT_EQ(RowText(4), "Name refused! It holds an end-of-file mark, a CR or an LF.") << name;
        EXPECT_EQ(Console::CursorRow(), 5);
    }
}

TEST_F(SessionTest, AMissingSourceIsSaidAndOpensNothing) {
    const fs::path folder = FreshScratch();
    fs::create_directory(folder / "dir");
    WriteBytes(folder / "here.ans", "A\r\n");
    const std::string missing[] = {"", (folder / "missing.ans").string(), (folder / "dir").string()};
    for (const std::string& source : missing) {
        Answer({source, (folder / "out.inc").string(), "logo"});
        EXPECT_FALSE(ConverterSession::CheckSource()) << source;
        // The message is looked for just above the cursor, not on a fixed row, because the full
        // paths in the answers may wrap at 80 columns.
        EXPECT_EQ(RowText(Console::CursorRow() - 1), "ANSI/ASCII file doesn't exist!") << source;
    }
    EXPECT_FALSE(fs::exists(folder / "out.inc"));
    Answer({(folder / "here.ans").string(), (folder / "out.inc").string(), "logo"});
    // A source that exists must pass without a word, which shows as a cursor that has not moved.
    const int16_t row = Console::CursorRow();
    EXPECT_TRUE(ConverterSession::CheckSource());
    EXPECT_EQ(Console::CursorRow(), row);
}

// The include file under any name of the source, and the source opened
// again when its name has come to lead to the include file: 70 either way,
// and both files as they were.
TEST_F(SessionTest, TheSourceAndTheIncludeFileAreNeverOneFile) {
    const fs::path folder = FreshScratch();
    // The mark and the text after it would show any damage, since opening an include file for
    // writing drops what follows its mark. The literal is split because "af" would otherwise be
    // read as part of the hex escape.
    const std::string source = "A\r\n\x1a" "after the mark";
    const fs::path file = folder / "logo.ans";
    WriteBytes(file, source);
    fs::create_symlink(file, folder / "symlink.inc");
    fs::create_hard_link(file, folder / "hardlink.inc");
    // Comparing the names as text would miss all but the first of these. The hard link has a path
    // of its own and is still the same file, and the backslash counts as a folder separator.
    const std::string names[] = {file.string(), folder.string() + "/./logo.ans", folder.string() + "\\logo.ans",
                                 (folder / "symlink.inc").string(), (folder / "hardlink.inc").string()};
    for (const std::string& name : names) {
        Answer({file.string(), name, "logo"});
        ConverterSession::OpenSource();
        EXPECT_EQ(RaisedBy([] { ConverterSession::OpenInclude(); }), (RunError{70, PgmCtr::IncludeIsSource})) << name;
        // The report closes the files, so the next name starts with neither of them open.
        ConverterSession::ReportFatalError(RunError{70, PgmCtr::IncludeIsSource});
        EXPECT_EQ(ReadBytes(file), source) << name;
    }
    const fs::path other = folder / "other.inc";
    fs::create_symlink(file, folder / "moving.ans");
    Answer({(folder / "moving.ans").string(), other.string(), "logo"});
    ConverterSession::OpenSource();
    ConverterSession::OpenInclude();
    // The link led to logo.ans at the first open. It is now turned to the include file, so the
    // same answer reaches another file at the second open.
    fs::remove(folder / "moving.ans");
    fs::create_symlink(other, folder / "moving.ans");
    EXPECT_EQ(RaisedBy([] { ConverterSession::OpenSource(); }), (RunError{70, PgmCtr::SourceIsInclude}));
    ConverterSession::ReportFatalError(RunError{70, PgmCtr::SourceIsInclude});
    EXPECT_EQ(ReadBytes(file), source);
    EXPECT_EQ(ReadBytes(other), "");
}

TEST_F(SessionTest, AFatalErrorIsReportedAndEveryLineWrittenKept) {
    const fs::path folder = FreshScratch();
    WriteBytes(folder / "logo.ans", "A\r\n");
    // Writing starts at the mark: "old" stays, the mark and "tail" go, and "first" follows
    // directly as "oldfirst".
    WriteBytes(folder / "out.inc", "old\x1atail");
    SourceReader::Open((folder / "logo.ans").string(), false);
    IncludeWriter::Open((folder / "out.inc").string(), false);
    IncludeWriter::WriteLine("first");
    IncludeWriter::WriteLine("second");
    // The error's number is also the value returned, and both lines written before it must be in
    // the file once it is closed.
    EXPECT_EQ(ConverterSession::ReportFatalError(RunError{15, 301}), 15);
    EXPECT_EQ(RowText(2), "Error 15 at pgm-ctr: 301");
    EXPECT_FALSE(IncludeWriter::IsOpen());
    EXPECT_FALSE(SourceReader::IsOpen());
    EXPECT_EQ(ReadBytes(folder / "out.inc"), "oldfirst\r\nsecond\r\n");
}

TEST_F(SessionTest, FinishRunStoresTheTwoEmptyLinesShowsDoneAndIsStatus0) {
    const fs::path folder = FreshScratch();
    WriteBytes(folder / "logo.ans", "A\r\n");
    SourceReader::Open((folder / "logo.ans").string(), false);
    IncludeWriter::Open((folder / "out.inc").string(), false);
    IncludeWriter::WriteLine("last");
    EXPECT_EQ(ConverterSession::FinishRun(), 0);
    EXPECT_EQ(RowText(2), "Done!");
    EXPECT_FALSE(IncludeWriter::IsOpen());
    // "last" with its own line end, then two empty lines, makes three CR LF pairs in a row.
    EXPECT_EQ(ReadBytes(folder / "out.inc"), "last\r\n\r\n\r\n");
}

}  // namespace
