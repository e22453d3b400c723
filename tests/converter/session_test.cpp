// The session: the three questions, the name rule, the quote rule, and the
// ends of a run.
#include <string>
#include <vector>

#include "ansi/console.h"
#include "converter/converter.h"
#include "platform/keyboard.h"
#include "tests/support/screen_view.h"
#include "scratch.h"

namespace {

std::vector<Keyboard::Key> Typed(const std::vector<std::string>& answers) {
    std::vector<Keyboard::Key> keys;
    for (const std::string& answer : answers) {
        for (const char c : answer) keys.push_back({Keyboard::KeyKind::Character, static_cast<uint8_t>(c)});
        keys.push_back({Keyboard::KeyKind::Enter, 13});
    }
    return keys;
}


class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { Console::StartInMemory(80, 25); }
    void TearDown() override {
        IncludeWriter::Close();
        SourceReader::Close();
    }

    void Answer(const std::vector<std::string>& answers) {
        Keyboard::StartScripted(Typed(answers));
        ConverterSession::BeginRun();
        ConverterSession::AskAnswers("Third question                  : ");
    }
};

TEST_F(SessionTest, TheQuestionsLineUpAndKeepTheAnswersAsTyped) {
    Console::PutText("left over from before");
    Answer({"  Logo.ANS", "\"out, put.inc\" rest", "menu,more"});
    EXPECT_EQ(RowText(1), "Full pathname to ANSI/ASCII file:   Logo.ANS");
    EXPECT_EQ(RowText(2), "Full pathname to .INC file      : \"out, put.inc\" rest");
    EXPECT_EQ(RowText(3), "Third question                  : menu,more");
    EXPECT_EQ(Console::CursorRow(), 4);
    EXPECT_EQ(Console::CursorColumn(), 1);
    EXPECT_EQ(ConverterSession::SourcePath(), "Logo.ANS");
    EXPECT_EQ(ConverterSession::IncludePath(), "out, put.inc");
    EXPECT_EQ(ConverterSession::TargetName(), "menu");
}

TEST_F(SessionTest, TheNameRuleEndsTheNameInADollarSign) {
    struct Case {
        std::string Typed;
        std::string Name;
    };
    const Case cases[] = {
        {"logo", "logo$"}, {"logo$", "logo$"}, {"", "$"}, {"logo ", "logo $"}, {"t$", "t$"}, {"$", "$"}, {"a$b", "a$b$"},
    };
    for (const Case& c : cases) {
        Answer({"a", "b", c.Typed});
        ConverterSession::ApplyNameRule();
        EXPECT_EQ(ConverterSession::TargetName(), c.Name) << '"' << c.Typed << '"';
    }
}

TEST(QuoteRule, EveryDoubleQuoteBecomesAnExpressionForIt) {
    const std::string q = "\"+chr$(34)+\"";
    struct Case {
        std::string Line;
        std::string Quoted;
    };
    const Case cases[] = {
        {"", ""},
        {"no quotes", "no quotes"},
        {"\"", q},
        {"\"\"", q + q},
        {"He said \"hi\"", "He said \"+chr$(34)+\"hi\"+chr$(34)+\""},
        {"\x1b[0m\"\x1a\xff", "\x1b[0m" + q + "\x1a\xff"},
        {std::string(MaxStringLength, 'x'), std::string(MaxStringLength, 'x')},
        {std::string(MaxStringLength - 12, 'x') + "\"", std::string(MaxStringLength - 12, 'x') + q},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConverterSession::QuoteLine(c.Line), c.Quoted) << c.Line;
        std::string room(MaxStringLength + 1, '#');
        const char* end = ConverterSession::QuoteLineInto(room.data(), c.Line);
        EXPECT_EQ(std::string_view(room.data(), static_cast<size_t>(end - room.data())), c.Quoted);
        EXPECT_EQ(room.back(), '#');
    }
}

TEST(QuoteRule, AResultLongerThanTheLongestStringIsError15) {
    const std::string lines[] = {std::string(MaxStringLength - 11, 'x') + "\"",
                                 std::string(2978, '"'),  // 2,978 quotes become 35,736 bytes
                                 std::string(MaxStringLength + 1, 'x')};
    for (const std::string& line : lines) {
        EXPECT_EQ(RaisedBy([&] { ConverterSession::QuoteLine(line); }),
                  (RunError{15, ConverterStep::QuotedLineTooLong}))
            << line.size();
        // Written in place, nothing lands beyond the room of the longest string.
        std::string room(MaxStringLength + 64, '#');
        EXPECT_EQ(RaisedBy([&] { ConverterSession::QuoteLineInto(room.data(), line); }),
                  (RunError{15, ConverterStep::QuotedLineTooLong}));
        EXPECT_EQ(room.substr(MaxStringLength), std::string(64, '#')) << line.size();
    }
}

// The files are written beside the program on helper threads, which a
// forked child does not have: each death test runs in a fresh process.
class SessionEndTest : public SessionTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        SessionTest::SetUp();
    }
};

TEST_F(SessionEndTest, AMissingSourceEndsTheRunWithStatus1BeforeAnyFileIsOpened) {
    const fs::path folder = FreshScratch();
    fs::create_directory(folder / "dir");
    const std::string missing[] = {"", (folder / "missing.ans").string(), (folder / "dir").string()};
    for (const std::string& source : missing) {
        Answer({source, (folder / "out.inc").string(), "logo"});
        EXPECT_EXIT(ConverterSession::CheckSource(), ::testing::ExitedWithCode(1), "") << source;
    }
    EXPECT_FALSE(fs::exists(folder / "out.inc"));
}

TEST_F(SessionEndTest, AFatalErrorEndsWithItsNumberAndKeepsEveryLineWritten) {
    const fs::path folder = FreshScratch();
    WriteBytes(folder / "logo.ans", "A\r\n");
    WriteBytes(folder / "out.inc", "old\x1atail");
    SourceReader::Open((folder / "logo.ans").string());
    EXPECT_EXIT(
        {
            IncludeWriter::Open((folder / "out.inc").string());
            IncludeWriter::WriteLine("first");
            IncludeWriter::WriteLine("second");
            ReportFatalErrorAndEnd(RunError{15, 301});
        },
        ::testing::ExitedWithCode(15), "");
    EXPECT_EQ(ReadBytes(folder / "out.inc"), "oldfirst\r\nsecond\r\n");
}

TEST_F(SessionEndTest, FinishRunStoresTheTwoEmptyLinesAndEndsWithStatus0) {
    const fs::path folder = FreshScratch();
    WriteBytes(folder / "logo.ans", "A\r\n");
    SourceReader::Open((folder / "logo.ans").string());
    EXPECT_EXIT(
        {
            IncludeWriter::Open((folder / "out.inc").string());
            IncludeWriter::WriteLine("last");
            ConverterSession::FinishRun();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(folder / "out.inc"), "last\r\n\r\n\r\n");
}

}  // namespace
