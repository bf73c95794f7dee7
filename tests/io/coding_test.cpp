#include "io/coding.h"

#include <gtest/gtest.h>

namespace brovik {
namespace {

TEST(Coding, BigEndianWordsTakeTheFirstByteAsHigh) {
  EXPECT_EQ(be16(0x12, 0x34), 0x1234);
  EXPECT_EQ(high_byte(0xABCD), 0xAB);
  EXPECT_EQ(low_byte(0xABCD), 0xCD);
  EXPECT_EQ(be32_byte(0x01020304, 0), 0x01);
  EXPECT_EQ(be32_byte(0x01020304, 3), 0x04);
}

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
  EXPECT_EQ(bcd_value(0xFF), 165u);
}

}  // namespace
}  // namespace brovik
