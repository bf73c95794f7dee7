// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/coding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace brovik {
namespace {

TEST(Coding, BigEndianWordsTakeTheFirstByteAsHigh) {
  EXPECT_EQ(be16(0x12, 0x34), 0x1234);
  EXPECT_EQ(high_byte(0xABCD), 0xAB);
  EXPECT_EQ(low_byte(0xABCD), 0xCD);
  // Index 0 is the most significant byte and index 3 the least, the order in which they are
  // written.
  EXPECT_EQ(be32_byte(0x01020304, 0), 0x01);
  EXPECT_EQ(be32_byte(0x01020304, 3), 0x04);
}

// A number with fewer than eight digits is filled with leading zeros: 1269250 is taken as 01 26 92
// 50, two digits to a byte.
TEST(Coding, EightBcdDigitsAreWrittenMostSignificantFirst) {
  const std::uint32_t f = 1269250;
  EXPECT_EQ(bcd8_byte(f, 0), 0x01);
  EXPECT_EQ(bcd8_byte(f, 1), 0x26);
  EXPECT_EQ(bcd8_byte(f, 2), 0x92);
  EXPECT_EQ(bcd8_byte(f, 3), 0x50);
  EXPECT_EQ(bcd8_byte(1177800, 3), 0x00);
  EXPECT_EQ(bcd8_byte(1177800, 2), 0x78);
}

TEST(Coding, BcdValueTakesInvalidDigitsByTheSameRule) {
  EXPECT_EQ(bcd_value(0x12), 12u);
  EXPECT_EQ(bcd_value(0x99), 99u);
  // The rule is high half times ten plus low half, with no check of the digits: 15 * 10 + 15 =
  // 165.
  EXPECT_EQ(bcd_value(0xFF), 165u);
}

TEST(Coding, LoadsAndStoresTakeTheHighByteFirst) {
  const std::array<std::uint8_t, 4> bytes = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(load_be16(bytes.data()), 0x1234);
  EXPECT_EQ(load_be16(bytes.data() + 2), 0x5678);
  EXPECT_EQ(load_be32(bytes.data()), 0x12345678u);
  std::array<std::uint8_t, 4> out{};
  // Stored at an odd offset; the zeros on both sides show that exactly two bytes are written.
  store_be16(out.data() + 1, 0xA1B2);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0x00, 0xA1, 0xB2, 0x00}));
  store_be32(out.data(), 0xFFEE0102);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xFF, 0xEE, 0x01, 0x02}));
}

TEST(Coding, EightBcdDigitsLoadAndStoreMostSignificantFirst) {
  std::array<std::uint8_t, 4> out{};
  store_bcd8(out.data(), 11494000);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0x11, 0x49, 0x40, 0x00}));
  EXPECT_EQ(load_bcd8(out.data()), 11494000u);
  // The leading 1 is dropped, which leaves 23456789.
  store_bcd8(out.data(), 123456789);  // only the low eight digits fit
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0x23, 0x45, 0x67, 0x89}));
  // Bytes that are not valid BCD count by the byte rule: 0xFF is 165.
  const std::array<std::uint8_t, 4> odd = {0x00, 0x00, 0x01, 0xFF};
  // Each byte weighs a hundred times the one after it, so 0x01 adds 100 and 0xFF its 165.
  EXPECT_EQ(load_bcd8(odd.data()), 100u + 165u);
}

}  // namespace
}  // namespace brovik
