// The writer's SIMD routine against its plain twin, on random bytes
// that dwell on the edges of the classes, and with each byte value at each
// place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "ansi/writer_simd.h"

namespace {

using Block = std::array<char, AnsiWriter::ClassedBytes>;

// Bytes on either side of each class's edges, and any byte.
Block RandomBlock(std::mt19937& random) {
    static const std::string edges = "/0123456789:;<=>?@[\x1a\x1b\x1c\r\n\b\x80\xff";
    Block block;
    for (char& c : block) c = random() % 2 == 0 ? edges[random() % edges.size()] : static_cast<char>(random());
    return block;
}

void ExpectSameClasses(const Block& block, const std::string& name) {
    const AnsiWriter::ByteClasses wide = AnsiWriter::ClassesOf(block.data());
    const AnsiWriter::ByteClasses plain = AnsiWriter::ClassesOfPlainly(block.data());
    EXPECT_EQ(wide.BelowNeverSpecial, plain.BelowNeverSpecial) << name;
    EXPECT_EQ(wide.NotParameter, plain.NotParameter) << name;
}

TEST(WriterSimd, ClassesAreThoseOfTheBytesOneByOne) {
    std::mt19937 random(20270102);
    for (int round = 0; round < 2000; ++round) ExpectSameClasses(RandomBlock(random), "round " + std::to_string(round));
    for (int value = 0; value < 256; ++value) {
        for (size_t at = 0; at < AnsiWriter::ClassedBytes; ++at) {
            Block block;
            block.fill('a');
            block[at] = static_cast<char>(value);
            ExpectSameClasses(block, "byte " + std::to_string(value) + " at " + std::to_string(at));
        }
    }
}

}  // namespace
