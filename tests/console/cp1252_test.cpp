// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 and UTF-8: every byte the character set assigns goes to its
// UTF-8 form and back, and the five it leaves unassigned have none.
#include "console/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace brovik {
namespace {

TEST(Cp1252, EveryAssignedByteGoesToUtf8AndBack) {
  int unassigned = 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::optional<char32_t> cp = cp1252_code_point(byte);
    if (!cp) {
      ++unassigned;
      EXPECT_EQ(cp1252_to_utf8(byte), "?") << b;
      continue;
    }
    const std::string utf8 = cp1252_to_utf8(byte);
    std::size_t i = 0;
    EXPECT_EQ(next_code_point(utf8, i), *cp) << b;
    EXPECT_EQ(i, utf8.size()) << b;
    EXPECT_EQ(cp1252_byte(*cp), byte) << b;
  }
  EXPECT_EQ(unassigned, 5);
  EXPECT_EQ(cp1252_code_point(0x80), char32_t{0x20AC});
  EXPECT_EQ(cp1252_code_point(0x9F), char32_t{0x0178});
  EXPECT_EQ(cp1252_byte(0x20AC), std::uint8_t{0x80});
  EXPECT_EQ(cp1252_byte(0x0416), std::nullopt);  // no Windows-1252 byte for it
}

TEST(Cp1252, ABrokenSequenceMovesOnByOneByte) {
  for (const std::string broken : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\x80", "\xE2\x82"}) {
    std::size_t i = 0;
    EXPECT_EQ(next_code_point(broken, i), kBrokenSequence) << broken.size();
    EXPECT_EQ(i, 1u);
  }
  const std::string text = "a\xF0\x9F\x98\x80z";
  std::size_t i = 1;
  EXPECT_EQ(next_code_point(text, i), char32_t{0x1F600});
  EXPECT_EQ(i, 5u);
}

}  // namespace
}  // namespace brovik
