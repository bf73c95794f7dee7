// SPDX-License-Identifier: GPL-3.0-or-later
// The FakeONID reader on its own: the transponder listing, the substitution
// rules, the end of the list, the checks that stop the walk and the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "doubles/recording_console.h"
#include "convert/otv_to_otv/fake_onid_counts.h"
#include "convert/otv_to_otv/otv_source.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "run/chain.h"
#include "run/run_state.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

// Runs the FakeONID reader on small built images and compares the console listing, the tally and
// the output bytes with fixed expectations. source_with builds an image from ONID/TSID pairs, a
// test may patch single bytes in it, and run_reader writes it to quelle.bin, takes the target row,
// calls the stage and returns tmp.bin. Status, run state and console stay in the fixture, so they
// are checked after that call. Two parameterised suites reuse the fixture, one for the
// substitution rules and one for the target layouts.
constexpr std::size_t kRecords = 64016;  // offset of transponder record 0

using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// An ordinary image whose transponder table holds these (ONID, TSID) pairs.
Bytes source_with(const Pairs& pairs) {
  imagekit::OtvImage image(0x37);
  for (const auto& [onid, tsid] : pairs) {
    imagekit::OtvTransponder t;
    t.onid = onid;
    t.tsid = tsid;
    image.add_transponder(t);
  }
  // The count follows the list, but the walk does not depend on it: the test without an end record
  // passes no pairs, so the count is 0, and 859 records are still listed.
  image.set_counts(7, 6, static_cast<std::uint16_t>(pairs.size()), 13, 9, 27);
  image.store_checks();
  return image.bytes();
}

// A record has 40 bytes with the big-endian ONID at +2 and the TSID at +4, so the ONID of record 1
// is read at 64016 + 40 + 2 = 64058.
std::uint16_t onid_of(const Bytes& image, std::size_t record) { return imagekit::be16_at(image, kRecords + 40 * record + 2); }

class FakeOnidStage : public ::testing::Test {
 protected:
  // The reader for the typed row of the target menu.
  Bytes run_reader(const Bytes& source, std::uint8_t typed = 2) {
    imagekit::write_file(dir.file("quelle.bin"), source);
    run.target_row = typed;
    take_target(run, Chain::fake_onid);  // as the chain does before the reader
    status = call_stage(run, console, retarget_with_fake_onids, dir.file("quelle.bin"), dir.file("tmp.bin"));
    return imagekit::read_file(dir.file("tmp.bin"));
  }

  TempDir dir;
  RunState run;
  RecordingConsole console;
  // Starts as a failure, so an expectation of ok cannot pass unless the stage was really called.
  StageStatus status = StageStatus::write_failed;
};

TEST_F(FakeOnidStage, MissingNetworkIdOfTheFirstTransponderBecomesTheFirstFakeOnid) {
  const Bytes source = source_with({{0, 1}});
  const Bytes out = run_reader(source);
  EXPECT_EQ(status, StageStatus::ok);
  EXPECT_EQ(console.output(), "   ONID=0, TSID=1  <- FakeONID=5555");
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 1);
  ASSERT_EQ(out.size(), 115420u);
  EXPECT_EQ(onid_of(out, 0), 5555);
  // Everything else of the body is the source's.
  Bytes expected(source.begin() + 16, source.begin() + 115408);
  // The vector begins at image offset 16, so image offset 64018 is index 64002 here.
  imagekit::put_be16_at(expected, kRecords - 16 + 2, 5555);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 16));
}

// Both kinds of substitution advance one counter. The repeats become 61441 - 1 and 61441 - 2
// without taking 5555 or 5556 themselves, yet each moves the counter on, so the 0/0 pair after
// them gets 5555 + 2 = 5557.
TEST_F(FakeOnidStage, RepeatedPairsGetDescendingOnidsAndUseUpFakeOnids) {
  run_reader(source_with({{0xF001, 10000}, {0xF001, 10000}, {0xF001, 10000}, {0, 0}}));
  const Bytes out = imagekit::read_file(dir.file("tmp.bin"));
  EXPECT_EQ(console.output(),
            "   ONID=61441, TSID=10000 \n"
            "   ONID=61441, TSID=10000  <- FakeONID=61440\n"
            "   ONID=61441, TSID=10000  <- FakeONID=61439\n"
            "   ONID=0, TSID=0  <- FakeONID=5557");
  EXPECT_EQ(onid_of(out, 0), 61441);
  EXPECT_EQ(onid_of(out, 1), 61440);
  EXPECT_EQ(onid_of(out, 2), 61439);
  EXPECT_EQ(onid_of(out, 3), 5557);
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 3);
}

// The descent is kept per ONID/TSID pair, not per ONID: 0xF001 comes with TSIDs 10001, 10003 and
// 10002, and only the second 10001 drops to 0xF000. Pair 133/1 goes 133, 132, 131 although other
// records lie between, which makes three substitutions in all.
TEST_F(FakeOnidStage, EachRepeatedPairHasItsOwnCounter) {
  const Bytes out = run_reader(source_with({{133, 1}, {0xF001, 10001}, {133, 1}, {0xF001, 10003}, {0xF001, 10001},
                                            {0xF001, 10002}, {133, 1}}));
  const std::uint16_t expected[] = {133, 0xF001, 132, 0xF001, 0xF000, 0xF001, 131};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(onid_of(out, k), expected[k]) << "record " << k;
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 3);
}

struct RuleCase {
  const char* name;
  std::uint16_t onid;
  std::uint16_t tsid;
  std::uint16_t result;
};

// gtest finds this by argument-dependent lookup and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class FakeOnidRules : public FakeOnidStage, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(FakeOnidRules, FirstTransponderIsSubstitutedOnlyWhenARuleMatches) {
  const RuleCase& c = GetParam();
  // A second, ordinary transponder closes the list, so the first line ends.
  const Bytes out = run_reader(source_with({{c.onid, c.tsid}, {0x0085, 0x0042}}));
  EXPECT_EQ(onid_of(out, 0), c.result);
  // Holds because no case expects a substitute equal to its own ONID.
  const bool substituted = c.result != c.onid;
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), substituted ? 1 : 0);
  std::string line = "   ONID=" + std::to_string(c.onid) + ", TSID=" + std::to_string(c.tsid) + " ";
  // The plain line already ends in a space, so this adds the second one in front of the arrow.
  if (substituted) line += " <- FakeONID=" + std::to_string(c.result);
  EXPECT_EQ(console.output(), line + "\n   ONID=133, TSID=66 ");
}

// The cases stand on both sides of the rules: 318 is replaced with TSID 1 but kept with TSID 2,
// and TSID 176 replaces ONIDs 0, 1 and 177 but leaves 2. FirstOfARepeatedPair stays because only a
// repeat is lowered.
INSTANTIATE_TEST_SUITE_P(Cases, FakeOnidRules,
                         ::testing::Values(RuleCase{"ZeroWithZero", 0, 0, 5555}, RuleCase{"ZeroWithOne", 0, 1, 5555},
                                           RuleCase{"OneWithZero", 1, 0, 5555}, RuleCase{"OneWithOne", 1, 1, 5555},
                                           RuleCase{"Onid318", 318, 1, 5555}, RuleCase{"AllOnes", 0xFFFF, 0, 5555},
                                           RuleCase{"ZeroWith176", 0, 176, 5555}, RuleCase{"OneWith176", 1, 176, 5555},
                                           RuleCase{"Onid177With176", 177, 176, 5555},
                                           RuleCase{"Onid318WithTwo", 318, 2, 318}, RuleCase{"OneWithTwo", 1, 2, 1},
                                           RuleCase{"TwoWith176", 2, 176, 2}, RuleCase{"Onid177WithOne", 177, 1, 177},
                                           RuleCase{"FirstOfARepeatedPair", 0xF001, 10003, 0xF001},
                                           RuleCase{"Onid133WithTwo", 133, 2, 133}, RuleCase{"Ordinary", 1, 1101, 1}),
                         [](const ::testing::TestParamInfo<RuleCase>& param_info) {
                           // gtest builds the test name from this, so it must be unique in the
                           // suite and hold only letters, digits and underscores.
                           return std::string(param_info.param.name);
                         });

TEST_F(FakeOnidStage, SecondOnid133WithTsidOneBecomes132) {
  const Bytes out = run_reader(source_with({{133, 1}, {133, 1}}));
  EXPECT_EQ(onid_of(out, 1), 132);
  EXPECT_EQ(console.output(), "   ONID=133, TSID=1 \n   ONID=133, TSID=1  <- FakeONID=132");
}

TEST_F(FakeOnidStage, EmptyEndRecordIsListedSubstitutedAndLeftOpen) {
  // The last real record announces another one: the empty record after it ends the list.
  Bytes source = source_with({{1, 1101}});
  // This is +38 of record 0. Record 1 is all zero, so its own +38 announces nothing and the walk
  // stops after it.
  source[kRecords + 38] = 0x02;
  const Bytes out = run_reader(source);
  EXPECT_EQ(console.output(), "   ONID=1, TSID=1101 \n   ONID=0, TSID=0  <- FakeONID=5555");
  EXPECT_EQ(onid_of(out, 1), 5555);
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 1);
  // Nothing after the end record is handled: a later record keeps its zero ONID.
  EXPECT_EQ(onid_of(out, 2), 0);
}

// Record 0 ends the list here. Its ONID is rewritten, but its byte at +39 and the record behind it
// must come through as they were, even though that record's 0/0 pair would match a rule.
TEST_F(FakeOnidStage, BytesAfterTheEndRecordAreCopiedUnchanged) {
  Bytes source = source_with({{0, 0}});
  source[kRecords + 39] = 0x77;            // +39 of the end record
  imagekit::put_be16_at(source, kRecords + 40 + 2, 0);  // a record with ONID 0 / TSID 0 after the end
  source[kRecords + 40 + 20] = 0x11;
  const Bytes out = run_reader(source);
  EXPECT_EQ(out[kRecords + 39], 0x77);
  EXPECT_EQ(out[kRecords + 60], 0x11);
  EXPECT_EQ(onid_of(out, 1), 0);
  EXPECT_EQ(console.output(), "   ONID=0, TSID=0  <- FakeONID=5555");
}

TEST_F(FakeOnidStage, WithoutAnEndRecordEveryRecordUpToTheAreaEndIsListed) {
  Bytes source = source_with({});
  // Records up to r = 857 are filled, as 64016 + 40 * 857 + 38 = 98334 is below 98352, while r =
  // 858 gives 98374. Record 858 starts at 98336 with 16 bytes inside the area, enough for its ONID
  // and TSID but not for its +38.
  for (std::size_t r = 0; kRecords + 40 * r + 38 < 98352; ++r) {
    // ONID 2 matches no rule here and r makes each pair unique, so nothing before record 858 is
    // substituted.
    imagekit::put_be16_at(source, kRecords + 40 * r + 2, 2);
    imagekit::put_be16_at(source, kRecords + 40 * r + 4, static_cast<std::uint16_t>(r));
    source[kRecords + 40 * r + 38] = 0x02;
  }
  // The record cut at the area end: ONID 318 / TSID 0 would be substituted.
  imagekit::put_be16_at(source, kRecords + 40 * 858 + 2, 318);
  imagekit::put_be16_at(source, kRecords + 40 * 858 + 4, 0);
  source[kRecords + 40 * 858 + 20] = 0x66;  // +20 lies after the area end
  const Bytes out = run_reader(source);
  ASSERT_EQ(out.size(), 115420u);
  const std::string& text = console.output();
  // 859 lines are listed and the last one stays open, which leaves 858 newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 858);
  const std::string last = "   ONID=318, TSID=0  <- FakeONID=5555";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(onid_of(out, 858), 5555);
  EXPECT_EQ(out[kRecords + 40 * 858 + 20], 0x66);
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 1);
}

// The 16 header bytes are written before the source is refused. Row 4 has the model byte 0x34
// while the source image is built with 0x37, so the dump also shows that offset 7 comes from the
// target.
TEST_F(FakeOnidStage, ConaxSourceIsRefusedAndOnlyTheHeaderWritten) {
  Bytes source = source_with({{0, 1}});
  source[5] = 0xD4;
  const Bytes out = run_reader(source, 4);
  EXPECT_EQ(console.output(), "  Fehler=2\n");
  EXPECT_TRUE(run.source_invalid);
  EXPECT_EQ(hex_bytes(out, 0, out.size()), "12 34 00 01 C2 CC 2C 34 00 00 00 00 00 00 00 00");
}

TEST_F(FakeOnidStage, WrongSignatureByteIsNotRefused) {
  Bytes source = source_with({{1, 1101}});
  source[1] = 0x00;
  const Bytes out = run_reader(source);
  EXPECT_FALSE(run.source_invalid);
  EXPECT_EQ(out.size(), 115420u);
  EXPECT_EQ(out[1], 0x34);
}

// The marker is judged after the list: the error follows the transponder on the same line, and the
// output still reaches its full size. Only the console text and source_invalid tell of the fault.
TEST_F(FakeOnidStage, WrongMarkerOfALargeSourceStopsTheWalk) {
  const Bytes source = source_with({{1, 1101}});
  const Bytes out = run_reader(large_source(source, 1200000, 0x00));
  EXPECT_EQ(console.output(), "   ONID=1, TSID=1101   Fehler=3\n");
  EXPECT_TRUE(run.source_invalid);
  EXPECT_EQ(out.size(), 115420u);
}

TEST_F(FakeOnidStage, GoodMarkerOfALargeSourcePasses) {
  const Bytes out = run_reader(large_source(source_with({{1, 1101}}), 1200000, 0x45));
  EXPECT_FALSE(run.source_invalid);
  EXPECT_EQ(out.size(), 115420u);
}

struct FakeShapeCase {
  const char* name;
  std::uint8_t typed;  // row of the target menu
  TargetShape shape;
  std::size_t size;
};

void PrintTo(const FakeShapeCase& c, std::ostream* os) { *os << c.name; }

class FakeOnidShapes : public FakeOnidStage, public ::testing::WithParamInterface<FakeShapeCase> {};

TEST_P(FakeOnidShapes, HeaderBodyAndTrailerFollowTheTarget) {
  const FakeShapeCase& c = GetParam();
  const Bytes source = sample_source().bytes();  // its transponders need no substitution
  const Bytes out = run_reader(source, c.typed);
  ASSERT_EQ(out.size(), c.size);
  EXPECT_EQ(out, expected_unfinished(source, c.shape));
}

// The later layouts drop 48 bytes, so 115420 becomes 115372, and the length byte falls by the same
// 48 from 0xCC to 0x9C.
INSTANTIATE_TEST_SUITE_P(
    Targets, FakeOnidShapes,
    ::testing::Values(
        FakeShapeCase{"Matrix", 2, {.length_low = 0xCC, .model = 0x37, .f1 = 0x03, .f2 = 0x07, .f3 = 0x00}, 115420},
        FakeShapeCase{"McZap", 3, {.length_low = 0xCC, .model = 0x01, .f1 = 0x03, .f2 = 0x07, .f3 = 0x00}, 115420},
        FakeShapeCase{"Matrix67", 4, {.length_low = 0xCC, .model = 0x34, .f1 = 0x03, .f2 = 0x07, .f3 = 0x00}, 115420},
        FakeShapeCase{"Jstv", 5, {.length_low = 0xCC, .model = 0x37, .f1 = 0x15, .f2 = 0x06, .f3 = 0x00}, 115420},
        // Matrix CW ID35, the plain Matrix of the later layouts.
        FakeShapeCase{"MatrixLater",
                      13,
                      {.length_low = 0x9C, .model = 0x37, .f1 = 0x03, .f2 = 0x07, .f3 = 0x00, .later = true},
                      115372},
        FakeShapeCase{"Matrix67Later",
                      8,
                      {.length_low = 0x9C, .model = 0x34, .f1 = 0x24, .f2 = 0x09, .f3 = 0x02, .later = true},
                      115372},
        FakeShapeCase{"JstvLater",
                      10,
                      {.length_low = 0x9C, .model = 0x37, .f1 = 0x15, .f2 = 0x10, .f3 = 0x01, .later = true},
                      115372}),
    [](const ::testing::TestParamInfo<FakeShapeCase>& param_info) { return std::string(param_info.param.name); });

// The source says 9 bouquets, but the value set beforehand, 0x0102, must survive. The 99 must not,
// since the reader has to count its substitutions from zero.
TEST_F(FakeOnidStage, CountBlockGoesIntoTheTallyWithoutTheBouquets) {
  run.tally.bouquet_count = {0x01, 0x02};
  run.tally.count(FakeOnidCount::fake_onids) = 99;
  run_reader(source_with({{1, 1101}}));
  EXPECT_EQ(run.tally.tv_list_count.value(), 7);
  EXPECT_EQ(run.tally.radio_list_count.value(), 6);
  EXPECT_EQ(run.tally.transponder_count.value(), 1);
  EXPECT_EQ(run.tally.service_count.value(), 13);
  EXPECT_EQ(run.tally.satellite_count.value(), 27);
  EXPECT_EQ(run.tally.bouquet_count.value(), 0x0102);
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 0);
}

// The body copy normally runs to offset 115408, so this source ends 36 bytes early. The output is
// the 16 header bytes plus the 115356 body bytes that exist, and this does not count as a fault.
TEST_F(FakeOnidStage, ShortSourceEndsTheOutputWithoutATrailer) {
  // The later layout's size: long enough to be read, too short for the trailer.
  Bytes source = source_with({{1, 1101}});
  source.resize(115372);
  EXPECT_EQ(run_reader(source).size(), 115372u);
  EXPECT_FALSE(run.source_invalid);
}

// 115371 is one byte below the size that ShortSource still gets through. 70000 already reaches
// past the start of the transponder table at 64016, so the missing listing shows that the length
// is judged first.
TEST_F(FakeOnidStage, ASourceShorterThanTheLaterLayoutIsRefusedBeforeAnythingIsRead) {
  const Bytes full = source_with({{1, 1101}});
  for (const std::size_t size : {std::size_t{0}, std::size_t{6}, std::size_t{70000}, std::size_t{115371}}) {
    // The fixture lives through all four sizes, so text and flag left from one size would distort
    // the checks of the next.
    console.clear_output();
    run.source_invalid = false;
    const Bytes out = run_reader(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(status, StageStatus::ok) << size;
    EXPECT_TRUE(out.empty()) << size;
    EXPECT_TRUE(file_exists(dir.file("tmp.bin"))) << size;
    EXPECT_EQ(console.output(), "  fehler=6 (File zu kurz)\n") << size << ": no transponder is listed";
    EXPECT_TRUE(run.source_invalid) << size;
  }
}

TEST_F(FakeOnidStage, MissingSourceCreatesNoOutput) {
  // Called directly because run_reader would first create a source. A source that is too short
  // leaves an empty output file, a missing one leaves none.
  status = call_stage(run, console, retarget_with_fake_onids, dir.file("fehlt.bin"), dir.file("tmp.bin"));
  EXPECT_EQ(status, StageStatus::input_missing);
  EXPECT_FALSE(file_exists(dir.file("tmp.bin")));
  EXPECT_EQ(console.output(), "");
}

}  // namespace
}  // namespace brovik::test
