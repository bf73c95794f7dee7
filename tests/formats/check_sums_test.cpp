// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/check_sums.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace brovik {
namespace {

// Pins the two running sums on short literal arrays and then on 70,000 bytes of 0xFF, a total far
// beyond what 16 bits can hold.
TEST(CheckSums, WordsAreAddedBigEndianOntoTheSumSoFar) {
  const std::array<std::uint8_t, 6> bytes = {0x12, 0x34, 0x00, 0x01, 0xFF, 0xFF};
  EXPECT_EQ(add_be16_words(0, bytes), 0x1234u + 0x0001u + 0xFFFFu);
  EXPECT_EQ(add_be16_words(10, std::span(bytes).first(2)), 10u + 0x1234u);
  EXPECT_EQ(add_be16_words(7, {}), 7u);
}

TEST(CheckSums, BytesAreAddedOneByOneAndTheSumWrapsAt32Bits) {
  const std::array<std::uint8_t, 4> bytes = {0x01, 0x80, 0xFF, 0x00};
  EXPECT_EQ(add_bytes(0, bytes), 0x180u);
  // 0xFFFFFF00 + 0x180 is 0x100000080; the carry out of bit 31 is dropped and 0x80 stays.
  EXPECT_EQ(add_bytes(0xFFFFFF00u, bytes), 0x80u);
  const std::vector<std::uint8_t> many(70000, 0xFF);
  EXPECT_EQ(add_bytes(0, many), 70000u * 0xFF);
  EXPECT_EQ(add_be16_words(0, many), 35000u * 0xFFFF);
}

}  // namespace
}  // namespace brovik
