// SPDX-License-Identifier: GPL-3.0-or-later
// The tests the readers make of their sources, pinned with the literal
// offsets, values and lines; the quirks that let a source pass all the same.
#include "formats/otv_source_rules.h"
#include "formats/pid_source_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brovik {
namespace {

// A reader's rules as "offset value line" in its order (the size rule as
// "size value line").
template <std::size_t N>
std::vector<std::string> described(const std::array<SourceRule, N>& rules) {
  std::vector<std::string> d;
  for (const SourceRule& r : rules) {
    const std::string what = r.test == SourceTest::least_size ? "size" : std::to_string(r.offset);
    d.push_back(what + " " + std::to_string(r.value) + " " + std::string(fault_line(r.fault)));
  }
  return d;
}

TEST(SourceRules, EachReaderTestsInItsOrderWithItsLines) {
  using V = std::vector<std::string>;
  EXPECT_EQ(described(pid::kBuilderRules),
            (V{"size 112042   fehler=6 (File zu kurz)", "1 52   fehler=1", "5 154   fehler=2", "7 1   fehler=3",
               "18 400   fehler=4 (mehr als 400 Transponder)", "8026 2000   fehler=5 (mehr als 2000 Services)"}));
  EXPECT_EQ(described(otv::kEasyRules),
            (V{"size 115372   fehler=6 (File zu kurz)", "1 52   fehler=1", "5 204   fehler=2",
               "64016 400   fehler=4 (mehr als 400 Transponder)", "115411 69   fehler=3"}));
  EXPECT_EQ(described(otv::kRetargetRules), (V{"size 115372   fehler=6 (File zu kurz)", "1 52   fehler=1",
                                               "5 204   fehler=2", "1154011 69   fehler=4"}));
  EXPECT_EQ(described(otv::kFakeOnidRules),
            (V{"size 115372   fehler=6 (File zu kurz)", "5 204   Fehler=2", "1154011 69   Fehler=3"}));
  EXPECT_EQ(described(otv::kV71Rules),
            (V{"size 115372   fehler=6 (File zu kurz)", "1 52   fehler=1", "5 204   fehler=2"}));
}

TEST(SourceRules, JudgeTheSizeCountsRecordsAndBytes) {
  const SourceRule& size = rule_at(pid::kBuilderRules, SourcePlace::opening);
  EXPECT_EQ(judge(size, 112041), Outcome::failed);
  EXPECT_EQ(judge(size, 112042), Outcome::passed);
  const SourceRule& transponders = rule_at(pid::kBuilderRules, SourcePlace::counts, 18);
  EXPECT_EQ(judge(transponders, 400), Outcome::passed);
  EXPECT_EQ(judge(transponders, 401), Outcome::failed);
  const SourceRule& model = rule_at(pid::kBuilderRules, SourcePlace::header, 7);
  EXPECT_EQ(judge(model, 0x01), Outcome::passed);
  EXPECT_EQ(judge(model, 0x37), Outcome::failed);
}

TEST(SourceRules, QuirksLetASourcePassAllTheSame) {
  // The re-targeting reader takes the Conax / SX length byte with a line.
  const SourceRule& length = rule_at(otv::kRetargetRules, SourcePlace::header, 5);
  EXPECT_EQ(judge(length, 0xD4), Outcome::passed_by_quirk);
  EXPECT_EQ(length.also_line, "   Quelle: Matrix S embedded Conax / SX");
  EXPECT_EQ(judge(length, 0x9C), Outcome::failed);
  // ... and a zero marker for a Conax / SX target only.
  const SourceRule& marker = rule_at(otv::kRetargetRules, SourcePlace::tail, 1154011);
  EXPECT_EQ(judge(marker, 0x00, true), Outcome::passed_by_quirk);
  EXPECT_EQ(judge(marker, 0x00, false), Outcome::failed);
  EXPECT_EQ(judge(marker, 0x45, false), Outcome::passed);
  // The FakeONID reader takes neither.
  EXPECT_EQ(judge(rule_at(otv::kFakeOnidRules, SourcePlace::header, 5), 0xD4), Outcome::failed);
  EXPECT_EQ(judge(rule_at(otv::kFakeOnidRules, SourcePlace::tail, 1154011), 0x00, true), Outcome::failed);
}

// What a long OTV source has where the rules look: the signature byte at
// offset 1, the length byte at offset 5 and the marker (none: too short to
// have one).
auto found_with(std::uint32_t sig, std::uint32_t low, std::optional<std::uint32_t> marker) {
  return [=](const SourceRule& r) -> std::optional<std::uint32_t> {
    if (r.test == SourceTest::least_size) return 1200000;
    if (r.test == SourceTest::marker) return marker;
    return r.offset == 1 ? sig : low;
  };
}

TEST(SourceRules, ASourceIsJudgedByItsFirstFailingTest) {
  // Offsets 1 and 5 wrong: the signature refuses it; with 0xD4 at 5 a later
  // test that fails still refuses it.
  SourceVerdict v = judge_source(otv::kRetargetRules, found_with(0x00, 0x00, std::nullopt));
  ASSERT_NE(v.failed, nullptr);
  EXPECT_EQ(v.failed->fault, SourceFault::fehler_1);
  v = judge_source(otv::kRetargetRules, found_with(0x34, 0xD4, std::nullopt));
  EXPECT_EQ(v.failed, nullptr);
  ASSERT_NE(v.passed_by_quirk, nullptr);
  EXPECT_EQ(v.passed_by_quirk->offset, 5);
  v = judge_source(otv::kRetargetRules, found_with(0x34, 0xD4, 0x17));
  ASSERT_NE(v.failed, nullptr);
  EXPECT_EQ(v.failed->fault, SourceFault::fehler_4);
  EXPECT_EQ(v.found, 0x17u);
}

TEST(SourceRules, TheRetargetingReaderGoesOnAndAQuirkClearsTheFailuresBeforeIt) {
  // A wrong signature, then the Conax / SX length byte: taken.
  SourceVerdict v = judge_source(otv::kRetargetRules, found_with(0x00, 0xD4, std::nullopt));
  EXPECT_EQ(v.failed, nullptr);
  ASSERT_NE(v.passed_by_quirk, nullptr);
  EXPECT_EQ(v.passed_by_quirk->offset, 5);
  ASSERT_NE(v.cleared, nullptr);
  EXPECT_EQ(v.cleared->fault, SourceFault::fehler_1);
  // The later layout's length byte, then a zero marker: taken for a Conax /
  // SX target, refused with fehler=2 for the others.
  v = judge_source(otv::kRetargetRules, found_with(0x34, 0x9C, 0x00), true);
  EXPECT_EQ(v.failed, nullptr);
  ASSERT_NE(v.passed_by_quirk, nullptr);
  EXPECT_EQ(v.passed_by_quirk->offset, 1154011);
  ASSERT_NE(v.cleared, nullptr);
  EXPECT_EQ(v.cleared->fault, SourceFault::fehler_2);
  v = judge_source(otv::kRetargetRules, found_with(0x34, 0x9C, 0x00), false);
  ASSERT_NE(v.failed, nullptr);
  EXPECT_EQ(v.failed->fault, SourceFault::fehler_2);
  EXPECT_EQ(v.found, 0x9Cu);
  // The other readers stop at their first failure: nothing clears it.
  v = judge_source(otv::kEasyRules, found_with(0x00, 0xD4, std::nullopt));
  ASSERT_NE(v.failed, nullptr);
  EXPECT_EQ(v.failed->fault, SourceFault::fehler_1);
}

}  // namespace
}  // namespace brovik
