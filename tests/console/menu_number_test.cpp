// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "doubles/recording_console.h"

namespace brovik {
namespace {

// The value counts only for lines whose word is a number; the zero in the other rows is a filler.
struct Case {
  std::string line;
  MenuWord word;
  std::int32_t value;
};

TEST(MenuNumber, FirstWordOfTheLineIsTakenAsASigned32BitNumber) {
  // The first word must be a number as a whole, so "12abc" fails while "2 more words" gives 2. A
  // sign goes before the "$" of a hex number: "-$10" is -16. Values outside the signed 32-bit
  // range are refused and do not wrap, so "$80000000" is no number and not the lowest negative
  // one.
  const Case cases[] = {
      {"1", MenuWord::number, 1},
      {"257", MenuWord::number, 257},
      {"-255", MenuWord::number, -255},
      {"+5", MenuWord::number, 5},
      {"$0E", MenuWord::number, 14},
      {"$ff", MenuWord::number, 255},
      {"-$10", MenuWord::number, -16},
      {"2 more words", MenuWord::number, 2},
      {" \t 7\t", MenuWord::number, 7},
      {"2147483647", MenuWord::number, 2147483647},
      {"-2147483648", MenuWord::number, INT32_MIN},
      {"$7FFFFFFF", MenuWord::number, 2147483647},
      {"", MenuWord::blank, 0},
      {" \t ", MenuWord::blank, 0},
      {"abc", MenuWord::not_number, 0},
      {"12abc", MenuWord::not_number, 0},
      {"1,5", MenuWord::not_number, 0},
      {"$", MenuWord::not_number, 0},
      {"-", MenuWord::not_number, 0},
      {"$G1", MenuWord::not_number, 0},
      {"2147483648", MenuWord::not_number, 0},
      {"-2147483649", MenuWord::not_number, 0},
      {"$80000000", MenuWord::not_number, 0},
      {"99999999999999999999", MenuWord::not_number, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(parse_menu_number(c.line, value), c.word) << c.line;
    if (c.word == MenuWord::number) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

TEST(MenuNumber, EmptyLinesBeforeTheNumberAreSkipped) {
  // Lines with only blanks or tabs count as empty too; the first three are read and skipped inside
  // one call.
  RecordingConsole c("\n  \n\t\n42 rest\n9\n");
  const MenuNumber n = c.read_number();
  EXPECT_TRUE(n.ok);
  EXPECT_EQ(n.value, 42);
  EXPECT_EQ(c.read_number().value, 9);  // the rest of the line was discarded
}

// Skipping empty lines must stop at the end of input, or this call would never return.
TEST(MenuNumber, EndOfInputIsNotANumber) {
  RecordingConsole c("\n\n");
  EXPECT_FALSE(c.read_number().ok);
}

}  // namespace
}  // namespace brovik
