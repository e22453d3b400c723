// A folder of the running test's own, and a file written into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

inline std::filesystem::path Scratch() {
    const auto folder = std::filesystem::path(QUORVIEW_TEST_SCRATCH) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = (Scratch() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
