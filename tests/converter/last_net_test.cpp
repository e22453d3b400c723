// The last net: memory refused where nothing caught it ends the run as
// "Error 7 at pgm-ctr: 501" with status 7; anything else uncaught aborts.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "converter/error_words.h"
#include "scratch.h"

namespace {

// What the runtime does with an exception nothing catches.
template <typename Thrown>
[[noreturn]] void LeftUncaught(Thrown thrown) {
    try {
        throw thrown;
    } catch (...) {
        std::terminate();
    }
}

TEST(LastNet, MemoryRefusedUncaughtIsTheFatalError) {
    const fs::path screen = FreshScratch() / "screen.txt";
    EXPECT_EXIT(
        {
            if (!std::freopen(screen.c_str(), "w", stdout)) std::abort();
            ErrorWords::CatchMemoryRefusedToTheEnd();
            LeftUncaught(std::bad_alloc());
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadBytes(screen), "Error 7 at pgm-ctr: 501\r\n");
}

TEST(LastNet, AnythingElseUncaughtAborts) {
    EXPECT_EXIT(
        {
            ErrorWords::CatchMemoryRefusedToTheEnd();
            LeftUncaught(std::runtime_error("not memory"));
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
