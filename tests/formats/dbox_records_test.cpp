// SPDX-License-Identifier: GPL-3.0-or-later
// The record test of a dbox list: every type byte 0 to 4, at least one
// service; the first record that does not fit decides, in the words the
// refusal and `brovik check` use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dbox_records.h"

namespace brovik {
namespace {

dbox::RecordVerdict verdict_of(const std::vector<int>& types) {
  dbox::RecordTest test;
  for (const int t : types) {
    if (!test.take(static_cast<std::uint8_t>(t))) break;
  }
  return test.verdict();
}

TEST(DboxRecordTest, TakesListsWithAServiceAndTypesUpToFour) {
  const struct {
    std::vector<int> types;
    std::string words;  // empty: the records fit
  } cases[] = {
      {{1}, ""},
      {{0, 0, 2}, ""},
      {{3, 4, 0}, ""},
      {{0, 1, 2, 3, 4}, ""},
      {{}, "kein Service"},
      {{0}, "kein Service"},
      {{0, 3, 0, 3}, "kein Service"},
      {{1, 0xA3, 7}, "Typbyte (Feld 28) von Datensatz 2 ist 0xA3"},
      {{5}, "Typbyte (Feld 28) von Datensatz 1 ist 0x05"},
      // A misfit decides even when no record is a service.
      {{0, 0, 0xFF}, "Typbyte (Feld 28) von Datensatz 3 ist 0xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.types));
    const dbox::RecordVerdict v = verdict_of(c.types);
    EXPECT_EQ(v.fits(), c.words.empty());
    EXPECT_EQ(dbox::record_fault_words(v), c.words);
  }
}

TEST(DboxRecordTest, StopsAtTheFirstMisfit) {
  dbox::RecordTest test;
  EXPECT_TRUE(test.take(1));
  EXPECT_FALSE(test.take(9));
  EXPECT_FALSE(test.take(2));
  EXPECT_FALSE(test.take(0x10));
  EXPECT_EQ(dbox::record_fault_words(test.verdict()), "Typbyte (Feld 28) von Datensatz 2 ist 0x09");
}

TEST(DboxRecordTest, TypesZeroToFourFitAndOneTwoFourAreServices) {
  for (int t = 0; t < 256; ++t) {
    const auto b = static_cast<std::uint8_t>(t);
    EXPECT_EQ(dbox::type_fits(b), t <= 4) << t;
    EXPECT_EQ(dbox::is_service(b), t == 1 || t == 2 || t == 4) << t;
  }
}

}  // namespace
}  // namespace brovik
