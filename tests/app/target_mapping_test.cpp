// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/target_mapping.h"

#include <gtest/gtest.h>

#include "run/target_menu.h"

namespace brovik {
namespace {

// Several rows share a target code and differ just in their variants: 2, 7, 9 and 13 all give code
// 2, told apart by model and layout. Numbers without a row, such as 15 or 99, keep their value and
// get the variants 0, 0, 1.
TEST(TargetMapping, EveryMenuNumberGivesItsCodeAndVariants) {
  struct Case {
    int typed, target, model, layout, ca;
    bool v71;
  } cases[] = {
      {1, 1, 0, 0, 1, false},   {2, 2, 0, 0, 1, false},   {3, 3, 0, 0, 1, false},   {4, 4, 0, 0, 1, false},
      {5, 5, 0, 0, 1, false},   {6, 60, 0, 0, 0, false},  {7, 2, 1, 0, 1, false},   {8, 4, 0, 1, 1, false},
      {9, 2, 1, 1, 1, false},   {10, 5, 0, 1, 1, false},  {11, 60, 0, 0, 2, false}, {12, 60, 0, 0, 4, false},
      {13, 2, 3, 1, 1, false},  {14, 14, 0, 0, 1, true},  {60, 60, 0, 0, 1, false}, {0, 0, 0, 0, 1, false},
      {15, 15, 0, 0, 1, false}, {99, 99, 0, 0, 1, false}, {255, 255, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    RunState run;
    // target_code holds the typed number going in and the mapped code coming out, so 8 becomes 4
    // with layout 1.
    run.target_code = static_cast<std::uint8_t>(c.typed);
    run.model_variant = 9;  // the mapping starts from fresh variants
    run.layout_rev = 9;
    EXPECT_EQ(map_target_number(run), c.v71) << c.typed;
    EXPECT_EQ(run.target_code, c.target) << c.typed;
    EXPECT_EQ(run.model_variant, c.model) << c.typed;
    EXPECT_EQ(run.layout_rev, c.layout) << c.typed;
    EXPECT_EQ(run.ca_variant, c.ca) << c.typed;
  }
}

TEST(TargetMapping, TheRowOfTheSelectionsIsTheTypedRow) {
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int typed = 0; typed <= 255; ++typed) {
    RunState run;
    run.target_code = static_cast<std::uint8_t>(typed);
    map_target_number(run);
    // Typed 60 must give 0 although rows 6, 11 and 12 also map to code 60; its ca_variant of 1
    // sets it apart from their 0, 2 and 4.
    const int expected = typed >= 2 && typed <= 13 ? typed : 0;  // the rows of the OTV targets
    EXPECT_EQ(target_menu_row(run), expected) << typed;
  }
}

}  // namespace
}  // namespace brovik
