// A fresh folder for each test, and small helpers for files and errors.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ansi/run_error.h"

namespace fs = std::filesystem;

// The folder is named after the running test, so tests do not disturb one another, and must be
// asked for inside one. Calling it again in the same test empties the folder.
inline fs::path FreshScratch() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::path(SCRATCH_ROOT) / (std::string(test->test_suite_name()) + "." + test->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller goes on.
inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file reads as an empty string, just like an empty one.
inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The error an action raises, {0, 0} when it raises none.
template <typename Action>
RunError RaisedBy(Action action) {
    try {
        action();
    } catch (const RunError& error) {
        // Errors of other types pass through and fail the test.
        return error;
    }
    return RunError{0, 0};
}

inline bool operator==(const RunError& a, const RunError& b) {
    return a.Number == b.Number && a.Location == b.Location;
}

inline std::ostream& operator<<(std::ostream& out, const RunError& error) {
    return out << "error " << error.Number << " at " << error.Location;
}
