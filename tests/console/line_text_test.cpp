// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/line_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace brovik {
namespace {

// Each call appends and returns the line, so calls can be chained. raw() takes its bytes as they
// are, control bytes included; nothing is filtered at this stage.
TEST(ListingLine, PutsTextBytesAndNumbersTogetherInOrder) {
  ListingLine line;
  const std::uint8_t name[] = {'Z', 'D', 'F', 0x01, 0x7F};
  line.text("  ").number(12).text(". ").byte(0x19).raw(name, sizeof name).text(", ").number(-32768);
  // The view is 20 bytes: 6 for "  12. ", 1 for 0x19, 5 for the name, 2 for the comma and space, 6
  // for the number.
  EXPECT_EQ(line.view(), std::string("  12. \x19ZDF\x01\x7F, -32768", 20));
}

TEST(ListingLine, NumbersAreWrittenAsTheConsoleWritesThem) {
  struct Case {
    std::int64_t value;
    const char* shown;
  };
  // The values include the ends of the unsigned 16-bit and 32-bit ranges and the lowest signed
  // 32-bit number, so number() has to work in 64 bits: 4294967295 must not turn into -1.
  for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{-1, "-1"}, Case{65535, "65535"},
                       Case{4294967295, "4294967295"}, Case{-2147483648, "-2147483648"}}) {
    ListingLine line;
    EXPECT_EQ(line.number(c.value).view(), c.shown);
  }
}

TEST(ListingLine, ANameLosesItsZeroBytesWhereverTheyStandAndKeepsOtherControlBytes) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // Lengths are given explicitly because the names contain zero bytes. A zero is no end mark here:
  // "ZDF", a run of zeros and a last "X" give "ZDFX", so stopping at the first zero would lose
  // text.
  const Case cases[] = {
      {std::string("ARD\0\0\0\0\0", 8), "ARD"},
      {std::string("\0\0ARD", 5), "ARD"},
      {std::string("A\0R\0D\0", 6), "ARD"},
      {std::string("\0\0\0\0", 4), ""},
      {std::string("Das Erste", 9), "Das Erste"},
      {std::string("\x05" "N\0\x1b" "T", 5), "\x05N\x1bT"},
      {std::string("ZDF\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), "ZDF"},
      {std::string("ZDF\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0X", 20), "ZDFX"},
      {std::string("ZDF\0\0\0\0\0\0\0\0X\0\0\0\0\0\0\0\0", 20), "ZDFX"},
      {std::string("ZDF\0Y\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), "ZDFY"},
      {std::string("Das Erste HD\0\0\0X", 16), "Das Erste HDX"},
      {std::string("Das Erste HD\0\0\0\0", 16), "Das Erste HD"},
  };
  for (const Case& c : cases) {
    ListingLine line;
    // The brackets show that nothing is left before or after the name, even when it consists of
    // zeros alone.
    line.text("[").without_zeros(reinterpret_cast<const std::uint8_t*>(c.name.data()), c.name.size()).text("]");
    EXPECT_EQ(line.view(), "[" + c.shown + "]");
  }
}

TEST(ListingLine, ANameLosesItsZeroBytesAtEveryPlaceAndAtEveryLength) {
  // Letters differ from place to place, so a byte that is lost, doubled or moved shows up in the
  // comparison, whatever the length.
  for (std::size_t size = 1; size <= 21; ++size) {
    std::string all;
    for (std::size_t i = 0; i < size; ++i) all.push_back(static_cast<char>('A' + i));
    ListingLine whole;
    EXPECT_EQ(whole.without_zeros(reinterpret_cast<const std::uint8_t*>(all.data()), size).view(), all);
    for (std::size_t at = 0; at < size; ++at) {
      std::string name = all;
      name[at] = '\0';
      std::string shown = all;
      shown.erase(at, 1);
      ListingLine line;
      EXPECT_EQ(line.without_zeros(reinterpret_cast<const std::uint8_t*>(name.data()), size).view(), shown)
          << "size " << size << ", zero at " << at;
      name[size - 1] = '\0';  // and the padding from the last byte on
      // When the first zero already is the last byte, nothing more disappears. Otherwise the last
      // letter goes too: with size 3 and the zero at 0, "BC" becomes "B".
      if (at != size - 1) shown.pop_back();
      // Without this the second name would be appended to the first one's text.
      line.clear();
      EXPECT_EQ(line.without_zeros(reinterpret_cast<const std::uint8_t*>(name.data()), size).view(), shown)
          << "size " << size << ", zeros at " << at << " and the end";
    }
  }
}

// The line has a fixed capacity and overflow is silent: text is cut at the limit, not refused as a
// whole, and the view never grows past it.
TEST(ListingLine, ClearStartsANewLineAndWhatDoesNotFitIsLeftOut) {
  ListingLine line;
  line.text("old");
  EXPECT_EQ(line.clear().text("new").view(), "new");
  line.clear();
  // 150 characters are offered, more than the line holds, so the 43rd piece is cut after two of
  // its three letters.
  for (int i = 0; i < 50; ++i) line.text("abc");
  EXPECT_EQ(line.view().size(), ListingLine::kCapacity);
  EXPECT_EQ(line.view().substr(ListingLine::kCapacity - 2), "ab");  // 42 times "abc", then "ab"
  line.number(123456);  // no room left: nothing more is written
  EXPECT_EQ(line.view().size(), ListingLine::kCapacity);
}

}  // namespace
}  // namespace brovik
