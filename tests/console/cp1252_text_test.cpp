// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/cp1252_text.h"

#include <gtest/gtest.h>

#include <string>

namespace brovik {
namespace {

// A shown name holds no control bytes: zero, ESC, DEL and the five unassigned bytes each become
// one question mark, so the number of characters stays that of the name.
TEST(Cp1252Text, NamesShowAsUtf8WithControlAndUndefinedBytesAsQuestionMarks) {
  EXPECT_EQ(utf8_of_cp1252("S\xFC" "dwest \x80 \xE4\xF6\xDF"),
            "S\xC3\xBC" "dwest \xE2\x82\xAC \xC3\xA4\xC3\xB6\xC3\x9F");
  EXPECT_EQ(utf8_of_cp1252(std::string("a\x00\x1B[b\x7F", 6)), "a??[b?");
  EXPECT_EQ(utf8_of_cp1252("\x81\x8D\x8F\x90\x9D"), "?????");
  EXPECT_EQ(utf8_of_cp1252("\x9F\xA0"), "\xC5\xB8\xC2\xA0");
}

TEST(Cp1252Text, Utf8BackToWindows1252EveryByteTheTableHas) {
  for (int b = 0x20; b <= 0xFF; ++b) {
    // DEL and the five unassigned bytes turn into a question mark on the way out, so they cannot
    // come back as themselves.
    if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    const std::string one(1, static_cast<char>(b));
    std::string back, refused;
    ASSERT_TRUE(cp1252_of_utf8(utf8_of_cp1252(one), back, refused)) << b;
    EXPECT_EQ(back, one) << b;
  }
}

TEST(Cp1252Text, RefusesWhatWindows1252CannotHoldAndBrokenSequences) {
  std::string out, refused;
  EXPECT_FALSE(cp1252_of_utf8("ab\xE2\x98\x85" "cd", out, refused));  // a star
  // The refused text is the whole character, all three bytes of it, so a caller can show it in a
  // message.
  EXPECT_EQ(refused, "\xE2\x98\x85");
  EXPECT_FALSE(cp1252_of_utf8("\xC2\x81", out, refused));  // U+0081, a C1 control
  EXPECT_EQ(refused, "\xC2\x81");
  EXPECT_FALSE(cp1252_of_utf8("\xF0\x9F\x98\x80", out, refused));  // an emoji
  EXPECT_EQ(refused, "\xF0\x9F\x98\x80");
  for (const char* broken : {"\xC3", "\xC3(", "\x80", "\xFF", "\xE2\x82"}) {
    EXPECT_FALSE(cp1252_of_utf8(broken, out, refused)) << broken;
    // A broken sequence has no character to give back; U+FFFD stands in for it and keeps the
    // refused text valid UTF-8.
    EXPECT_EQ(refused, "\xEF\xBF\xBD");
  }
  EXPECT_TRUE(cp1252_of_utf8("\x01tab\t", out, refused));  // control characters are the caller's
  EXPECT_EQ(out, "\x01tab\t");
}

TEST(Cp1252Text, FileNamesAsUtf8) {
  EXPECT_EQ(utf8_of_name_bytes("M\xC3\xBCller.bin"), "M\xC3\xBCller.bin");
  EXPECT_EQ(utf8_of_name_bytes("M\xFCller.bin"), "M?ller.bin");  // Latin-1, not UTF-8
  EXPECT_EQ(utf8_of_name_bytes("a\x1B" "b\xC2\x9B" "c"), "a?b?c");  // ESC and the C1 CSI
  // Each byte of an invalid sequence gives its own question mark, here 2 + 3 + 4 = 9. The valid
  // but unwanted C2 9B above gives just one for its two bytes.
  EXPECT_EQ(utf8_of_name_bytes("\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"), "?????????");  // overlong, surrogate, too high
  EXPECT_EQ(utf8_of_name_bytes("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

// Keys are for comparing, not for showing. One byte may become two letters, as sharp s gives "ss"
// and the AE ligature "ae", so a key can be longer than its name.
TEST(Cp1252Text, SortingFoldsCaseAndAccents) {
  EXPECT_EQ(cp1252_sort_key("\xC4rger"), "arger");
  EXPECT_EQ(cp1252_sort_key("Stra\xDF" "e"), "strasse");
  EXPECT_EQ(cp1252_sort_key("\xC9" "t\xE9 \x8A\x9F\xC6"), "ete syae");
  // The multiplication and division signs lie among the accented letters in the table but are no
  // letters, so they stay unchanged.
  EXPECT_EQ(cp1252_sort_key("\xD7\xF7" "1"), "\xD7\xF7" "1");
  EXPECT_LT(cp1252_sort_key("\xC4rger"), cp1252_sort_key("arte"));
  EXPECT_EQ(cp1252_lower('Q'), 'q');
  EXPECT_EQ(cp1252_lower(0xC4), 0xE4);
  // Sharp s and the multiplication sign must be left out of the usual step of 0x20 between cases:
  // 0xDF would become 0xFF and 0xD7 would become 0xF7.
  EXPECT_EQ(cp1252_lower(0xDF), 0xDF);
  EXPECT_EQ(cp1252_lower(0x8C), 0x9C);
  EXPECT_EQ(cp1252_lower(0xD7), 0xD7);
}

}  // namespace
}  // namespace brovik
