// The eight-cell store against its plain twin, on random bytes and
// attributes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "core/cell.h"

namespace {

TEST(Cells, EightCellsAreThoseOfTheBytesOneByOne) {
    std::mt19937 random(20270103);
    for (int round = 0; round < 2000; ++round) {
        std::array<char, 8> text;
        for (char& c : text) c = static_cast<char>(random());
        const auto attribute = static_cast<uint8_t>(random());
        std::array<Cell, 8> wide{}, plain{};
        StoreEightCells(wide.data(), text.data(), attribute);
        StoreEightCellsPlainly(plain.data(), text.data(), attribute);
        // Both arrays start zeroed and are compared whole, so a cell stored in the wrong place, or
        // a byte paired with the wrong attribute, shows. The seed is fixed, so a failing round
        // comes back on every run.
        EXPECT_EQ(wide, plain) << "round " << round;
    }
}

}  // namespace
