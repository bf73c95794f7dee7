// SPDX-License-Identifier: GPL-3.0-or-later
// The pairing of the PID satellite indexes and the OTV satellite codes.
#include "formats/satellites.h"

#include <gtest/gtest.h>

#include <set>

namespace brovik::sat {
namespace {

// Pins the satellite table from both of its keys, the OTV code and the PID index, and expects null
// just past the end of each range. Passes over kSatellites then find the entries that have no code
// and count those with a builder name.
TEST(Satellites, EachCodeFindsTheIndexItStandsFor) {
  // OTV code -> PID index, as the Easy conversion maps them.
  const std::uint8_t index_of_code[26] = {0,  10, 8,  9,  11, 12, 13, 15, 16, 17, 18, 19, 20,
                                          21, 22, 23, 24, 7,  6,  5,  3,  2,  1,  0,  26, 28};
  // Element 0 is only a filler, so that a code can be used as the position: code 17 must lead to
  // index 7.
  for (int code = 1; code <= 25; ++code) {
    const Satellite* s = satellite_of_code(static_cast<std::uint8_t>(code));
    ASSERT_NE(s, nullptr) << "code " << code;
    EXPECT_EQ(s->index, index_of_code[code]) << "code " << code;
    EXPECT_EQ(s->code, code);
  }
  EXPECT_EQ(satellite_of_code(0), nullptr);
  EXPECT_EQ(satellite_of_code(26), nullptr);
  EXPECT_EQ(satellite_of_code(255), nullptr);
}

TEST(Satellites, EachIndexHasItsNameAndAtMostOneCode) {
  // The literal is split before the E because a hex escape takes every hex digit that follows, and
  // E is one.
  EXPECT_EQ(satellite_of_index(0)->name, "T\xFCrksat 1C 42\xB0" "E");
  EXPECT_EQ(satellite_of_index(8)->name, "Astra 19,2\xB0" "E");
  EXPECT_EQ(satellite_of_index(14)->name, "no name");
  EXPECT_EQ(satellite_of_index(30)->name, "any satellite");
  EXPECT_EQ(satellite_of_index(33)->name, "any satellite");
  EXPECT_EQ(satellite_of_index(34), nullptr);
  std::set<int> without_code;
  for (const Satellite& s : kSatellites) {
    // Code 0 means that the satellite has none, which is why satellite_of_code(0) finds nothing.
    if (s.code == 0) without_code.insert(s.index);
  }
  EXPECT_EQ(without_code, (std::set<int>{4, 14, 25, 27, 29, 30, 31, 32, 33}));
}

// The orbital value carries the decimal digits as hex digits: 23,5 is 0x0235. Index 0 has a name
// but 0x0000 as its position.
TEST(Satellites, TheBuilderKnowsFourSatellitesByNameAndThreeByPosition) {
  struct Known {
    int index, code;
    const char* name;
    std::uint16_t orbital;
  } known[] = {{0, 23, "T\xFCrksat 42\xB0" "E", 0x0000},
               {7, 17, "Kopernikus 23,5\xB0" "E", 0x0235},
               {8, 2, "Astra 19,2\xB0" "E", 0x0192},
               {10, 1, "Hotbird 13\xB0" "E", 0x0130}};
  int named = 0;
  for (const Satellite& s : kSatellites) named += s.builder_name.empty() ? 0 : 1;
  EXPECT_EQ(named, 4);
  for (const Known& k : known) {
    // Uses the index as the array position, so the table must stay sorted by index without gaps.
    const Satellite& s = kSatellites[static_cast<std::size_t>(k.index)];
    EXPECT_EQ(s.code, k.code);
    EXPECT_EQ(s.builder_name, k.name);
    EXPECT_EQ(s.orbital, k.orbital);
  }
  EXPECT_EQ(kAnyListing, "belibig");
}

}  // namespace
}  // namespace brovik::sat
