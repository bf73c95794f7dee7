// SPDX-License-Identifier: GPL-3.0-or-later
// The re-targeting reader on its own: checks, tally, renumbering, cuts,
// header and trailer, on images written to a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "doubles/recording_console.h"
#include "convert/otv_to_otv/fake_onid_counts.h"
#include "convert/otv_to_otv/otv_source.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "run/chain.h"
#include "run/run_state.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

// Each test gets a new fixture object, so it may alter `source`, `run` and `console` freely;
// several runs inside one test share them, along with the two files in the folder.
class RetargetStage : public ::testing::Test {
 protected:
  // Runs the reader on `image` for the typed row of the target menu and
  // returns what it wrote.
  Bytes run_reader(const Bytes& image, std::uint8_t typed = 2) {
    imagekit::write_file(dir.file("quelle.bin"), image);
    // The row has to be in the run state before take_target derives the target from it, and the
    // reader then works with that derived target.
    run.target_row = typed;
    take_target(run, Chain::retarget);  // as the chain does before the reader
    status = call_stage(run, console, retarget_otv_image, dir.file("quelle.bin"), dir.file("tmp.bin"));
    return imagekit::read_file(dir.file("tmp.bin"));
  }

  TempDir dir;
  RunState run;
  RecordingConsole console;
  // Starts as a failure value, so a test that finds `ok` knows that the stage really returned it.
  StageStatus status = StageStatus::write_failed;
  Bytes source = sample_source().bytes();
};

TEST_F(RetargetStage, OrdinaryImageForPlainMatrixKeepsItsBodyAndGetsANewHeaderAndTrailer) {
  const Bytes out = run_reader(source);
  EXPECT_EQ(status, StageStatus::ok);
  // A header of 16 bytes, a body up to offset 115,408 and a trailer of 12 bytes make 115,420.
  ASSERT_EQ(out.size(), 115420u);
  // Bytes 2 to 5 hold the size less the 16 header bytes: 0x0001C2CC is 115,404, and 115,404 + 16 =
  // 115,420. Byte 7 is the target's model byte.
  EXPECT_EQ(hex_bytes(out, 0, 16), "12 34 00 01 C2 CC 2C 37 00 00 00 00 00 00 00 00");
  EXPECT_TRUE(std::equal(out.begin() + 16, out.begin() + 115408, source.begin() + 16));
  // Bytes 4, 5 and 7 of the trailer vary with the target (here 03, 07 and 00) and are the f1, f2
  // and f3 of the shapes below.
  EXPECT_EQ(hex_bytes(out, 115408, 12), "08 96 06 45 03 07 20 00 00 00 00 00");
  EXPECT_EQ(console.output(), "");
  EXPECT_FALSE(run.source_invalid);
}

TEST_F(RetargetStage, LaterMatrixLayoutLosesTheFortyEightBytesBeforeTheCountBlock) {
  const Bytes out = run_reader(source, 8);
  // 115,420 less the 48 bytes dropped. The length byte follows, 0xCC - 0x30 = 0x9C.
  ASSERT_EQ(out.size(), 115372u);
  EXPECT_EQ(out[5], 0x9C);
  EXPECT_EQ(out[7], 0x34);
  EXPECT_TRUE(std::equal(out.begin() + 16, out.begin() + 115344, source.begin() + 16));
  // The count block follows directly on standard offset 115,343.
  EXPECT_TRUE(std::equal(out.begin() + 115344, out.begin() + 115360, source.begin() + 115392));
  // The trailer has moved by the same 48 bytes, from 115,408 to 115,360.
  EXPECT_EQ(hex_bytes(out, 115360, 12), "08 96 06 45 24 09 20 02 00 00 00 00");
}

TEST_F(RetargetStage, ConaxLayoutInsertsThirtyTwoZerosDropsThirtyTwoBytesAndPadsTheTrailer) {
  const Bytes out = run_reader(source, 6);
  // The 32 bytes inserted and the 32 dropped cancel out, so only the 8 bytes of trailer padding
  // add to 115,420. The length agrees: 0x0001C2D4 is 115,412, plus 16 gives 115,428.
  ASSERT_EQ(out.size(), 115428u);
  EXPECT_EQ(hex_bytes(out, 0, 8), "12 34 00 01 C2 D4 2C 37");
  // Compares the whole image with one built separately from the source. The checks after it pin
  // single places, so that a failure shows which step went wrong.
  EXPECT_EQ(out, expected_unfinished(source, {.length_low = 0xD4, .model = 0x37, .f1 = 0x09, .f2 = 0x07, .f3 = 0x01,
                                              .insert = true, .drop_block = true, .trailer_padding = true,
                                              .renumber = true}));
  EXPECT_EQ(hex_bytes(out, 16, 32), hex_bytes(Bytes(32, 0), 0, 32));
  // Standard offset 115,331 is back at its own offset, the count block too.
  EXPECT_EQ(out[115331], source[115331]);
  // This range starts two bytes into the count block at 115,392; those two bytes are covered only
  // by the comparison of the whole image.
  EXPECT_TRUE(std::equal(out.begin() + 115394, out.begin() + 115408, source.begin() + 115394));
  // Eight zeros come first, so the trailer proper begins at 115,416 and not at 115,408.
  EXPECT_EQ(hex_bytes(out, 115408, 20), "00 00 00 00 00 00 00 00 08 96 06 45 09 07 20 01 00 00 00 00");
}

struct ShapeCase {
  const char* name;
  std::uint8_t typed;  // row of the target menu
  TargetShape shape;
  std::size_t size;
};

// Googletest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a `Test`, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second `Test` base.
class RetargetShapes : public RetargetStage, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RetargetShapes, HeaderBodyAndTrailerFollowTheTarget) {
  const ShapeCase& c = GetParam();
  const Bytes out = run_reader(source, c.typed);
  // Stops here on a wrong size, before the comparison of two images of over 115,000 bytes.
  ASSERT_EQ(out.size(), c.size);
  EXPECT_EQ(out, expected_unfinished(source, c.shape));
}

constexpr TargetShape shape(std::uint8_t length_low, std::uint8_t model, std::uint8_t f1, std::uint8_t f2,
                            std::uint8_t f3) {
  return {.length_low = length_low, .model = model, .f1 = f1, .f2 = f2, .f3 = f3};
}
constexpr TargetShape later(TargetShape s) {
  s.later = true;
  return s;
}
constexpr TargetShape conax(TargetShape s) {
  // A Conax layout needs all four changes together. The case typed 60 below sets only the padding,
  // which is why it doesn't use this helper.
  s.insert = s.drop_block = s.trailer_padding = s.renumber = true;
  return s;
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Targets, RetargetShapes,
    ::
        testing::Values(ShapeCase{"Matrix", 2, shape(0xCC, 0x37, 0x03, 0x07, 0x00), 115420},
                        ShapeCase{"McZap", 3, shape(0xCC, 0x01, 0x03, 0x07, 0x00), 115420},
                        ShapeCase{"Matrix67", 4, shape(0xCC, 0x34, 0x03, 0x07, 0x00), 115420},
                        ShapeCase{"Jstv", 5, shape(0xCC, 0x37, 0x15, 0x06, 0x00), 115420},
                        // Matrix CW ID35, the plain Matrix of the later layouts.
                        ShapeCase{"MatrixLater", 13, later(shape(0x9C, 0x37, 0x03, 0x07, 0x00)), 115372},
                        ShapeCase{"Matrix67Later", 8, later(shape(0x9C, 0x34, 0x24, 0x09, 0x02)), 115372},
                        ShapeCase{"JstvLater", 10, later(shape(0x9C, 0x37, 0x15, 0x10, 0x01)), 115372},
                        ShapeCase{"Conax", 6, conax(shape(0xD4, 0x37, 0x09, 0x07, 0x01)), 115428},
                        ShapeCase{"Gsx2Mb", 11, conax(shape(0xD4, 0x01, 0x13, 0x11, 0x01)), 115428},
                        ShapeCase{"Gsx4Mb", 12, conax(shape(0xD4, 0x37, 0x13, 0x11, 0x01)), 115428},
                        // Typed 60 directly: ordinary body, Conax header and trailer.
                        ShapeCase{
                            "Code60Ordinary",
                            60,
                            [] {
                              // The length byte is 0xD4 here as well, because the 8 padding bytes
                              // alone raise it: 0xCC + 8 = 0xD4.
                              TargetShape s = shape(0xD4, 0x37, 0x09, 0x07, 0x01);
                              s.trailer_padding = true;
                              return s;
                            }(),
                            115428}),
    [](const ::testing::TestParamInfo<ShapeCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(RetargetStage, ConaxTargetsRenumberTheServicesByTheirTypes) {
  // Types 1, 1, 2, 2, 1, 0, 0 give 1, 2, 3, 1, 1, 2, 0.
  for (std::uint8_t typed : {6, 11, 12}) {
    const Bytes out = run_reader(source, typed);
    const std::uint16_t expected[] = {1, 2, 3, 1, 1, 2, 0};
    // Record k starts at 48 + 32 * k: 16 header bytes, the 32 inserted zeros, then records of 32
    // bytes with the number in the first two.
    for (std::size_t k = 0; k < 7; ++k)
      EXPECT_EQ(imagekit::be16_at(out, 48 + 32 * k), expected[k]) << "row " << int(typed) << ", record " << k;
  }
}

TEST_F(RetargetStage, OrdinaryTargetsCopyTheServiceNumbers) {
  const Bytes out = run_reader(source, 5);
  // Without the inserted zeros the records start right behind the header, at 16, and keep the
  // source's numbers 101 to 105.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(imagekit::be16_at(out, 16 + 32 * k), 101 + k);
}

TEST_F(RetargetStage, CountBlockGoesIntoTheTallyWithoutTheUnusedWord) {
  run_reader(source);
  EXPECT_EQ(run.tally.tv_list_count.value(), 3);
  EXPECT_EQ(run.tally.radio_list_count.value(), 2);
  EXPECT_EQ(run.tally.transponder_count.value(), 2);
  EXPECT_EQ(run.tally.service_count.value(), 5);
  EXPECT_EQ(run.tally.bouquet_count.value(), 4);
  EXPECT_EQ(run.tally.satellite_count.value(), 27);
  // The reader leaves this counter at zero; the six values above come from the source's count
  // block.
  EXPECT_EQ(run.tally.count(FakeOnidCount::fake_onids), 0);
}

struct SignatureCase {
  const char* name;
  std::uint8_t offset1;
  std::uint8_t offset5;
  const char* lines;
  bool invalid;
};

void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class RetargetSignatures : public RetargetStage, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(RetargetSignatures, SignatureBytesDecideWhetherTheSourceIsValid) {
  const SignatureCase& c = GetParam();
  // The case patches the fixture's own copy. The values 0x34 and 0xCC leave the sample as an
  // ordinary, valid source.
  source[1] = c.offset1;
  source[5] = c.offset5;
  const Bytes out = run_reader(source);
  EXPECT_EQ(console.output(), c.lines);
  EXPECT_EQ(run.source_invalid, c.invalid);
  EXPECT_EQ(out.size(), 115420u) << "a failed check still writes the whole output";
}

// The checks run one after the other and don't stop at the first failure, so BothWrong prints two
// lines. Recognising 0xD4 at offset 5 ends with the source marked valid, even when the line for
// offset 1 is already on the console.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetargetSignatures,
    ::testing::Values(SignatureCase{"Ordinary", 0x34, 0xCC, "", false},
                      SignatureCase{"WrongSignature", 0x35, 0xCC, "  fehler=1\n", true},
                      SignatureCase{"ZeroLengthByte", 0x34, 0x00, "  fehler=2\n", true},
                      SignatureCase{"BothWrong", 0x00, 0x00, "  fehler=1\n  fehler=2\n", true},
                      SignatureCase{"ConaxSource", 0x34, 0xD4, "   Quelle: Matrix S embedded Conax / SX\n", false},
                      SignatureCase{"ConaxSourceAfterWrongSignature", 0x00, 0xD4,
                                    "  fehler=1\n   Quelle: Matrix S embedded Conax / SX\n", false}),
    [](const ::testing::TestParamInfo<SignatureCase>& param_info) { return std::string(param_info.param.name); });

// The Conax variant of the standard layout (the PID builder's, no zero
// block after the header) is read by the standard positions.
TEST_F(RetargetStage, TheConaxVariantOfTheStandardLayoutIsCutByTheSamePositionsAsAnOrdinaryOne) {
  const Bytes ordinary = run_reader(source, 8);
  source[5] = 0xD4;
  EXPECT_EQ(run_reader(source, 8), ordinary);
}

// A source in the Conax / SX layout: the standard body 32 bytes on, behind
// 32 zero bytes, without standard offsets 115,299-115,330, then eight zero
// bytes and a trailer. It is read in that layout: every target gets what
// the standard source gives it, the block the source lacks zero.
TEST_F(RetargetStage, ASourceInTheConaxSxLayoutIsReadInItsLayout) {
  source[16] = 0x00;
  source[17] = 0x01;  // the first service numbered 1, as the layout has it
  Bytes sx(115428, 0x00);
  std::copy(source.begin(), source.begin() + 16, sx.begin());
  sx[5] = 0xD4;
  std::copy(source.begin() + 16, source.begin() + 115299, sx.begin() + 48);
  std::copy(source.begin() + 115331, source.begin() + 115408, sx.begin() + 115331);
  std::fill(sx.begin() + 115416, sx.end(), 0xEE);  // the old trailer, not copied
  for (const std::uint8_t typed : {2, 3, 8, 6, 11, 12, 60}) {
    SCOPED_TRACE(static_cast<int>(typed));
    Bytes expected = run_reader(source, typed);
    const bool conax_sx = typed == 6 || typed == 11 || typed == 12;  // lack the block themselves
    if (!conax_sx) std::fill(expected.begin() + 115299, expected.begin() + 115331, 0x00);
    const Bytes out = run_reader(sx, typed);
    EXPECT_EQ(status, StageStatus::ok);
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(run.source_invalid);
  }
}

TEST_F(RetargetStage, EarlierFailureIsForgottenOnTheNextCall) {
  source[5] = 0x00;
  run_reader(source);
  // An assertion, since the second run proves nothing unless the first one really set the flag.
  ASSERT_TRUE(run.source_invalid);
  source[5] = 0xCC;
  run_reader(source);
  EXPECT_FALSE(run.source_invalid);
}

struct MarkerCase {
  const char* name;
  std::uint8_t typed;  // row of the target menu
  std::uint8_t offset5;
  std::uint8_t marker;
  const char* lines;
  bool invalid;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class RetargetMarker : public RetargetStage, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(RetargetMarker, MarkerOfALargeSourceIsChecked) {
  const MarkerCase& c = GetParam();
  source[5] = c.offset5;
  // The source is enlarged to 1,200,000 bytes, as the marker check doesn't apply to a source of
  // standard size.
  const Bytes out = run_reader(large_source(source, 1200000, c.marker), c.typed);
  EXPECT_EQ(console.output(), c.lines);
  EXPECT_EQ(run.source_invalid, c.invalid);
  const bool conax = c.typed == 6 || c.typed == 11 || c.typed == 12;
  EXPECT_EQ(out.size(), conax ? 115428u : 115420u) << "bytes after the trailer are not written";
}

// Marker 0x45 passes for the rows tried here. Zero fails for row 2 but is accepted in silence for
// 6 and 12, while 0x12 fails for 5 and also for 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetargetMarker,
    ::testing::Values(MarkerCase{"MarkerPresent", 2, 0xCC, 0x45, "", false},
                      MarkerCase{"ZeroMarkerForMatrix", 2, 0xCC, 0x00, "  fehler=4\n", true},
                      MarkerCase{"WrongMarkerForJstv", 5, 0xCC, 0x12, "  fehler=4\n", true},
                      MarkerCase{"ZeroMarkerForConax", 6, 0xCC, 0x00, "", false},
                      MarkerCase{"WrongMarkerForGsx", 11, 0xCC, 0x12, "  fehler=4\n", true},
                      // A zero marker for a Conax / GSX target clears a failure recorded before.
                      MarkerCase{"ZeroMarkerClearsEarlierFailure", 12, 0x00, 0x00, "  fehler=2\n", false},
                      MarkerCase{"GoodMarkerKeepsEarlierFailure", 3, 0x00, 0x45, "  fehler=2\n", true}),
    [](const ::testing::TestParamInfo<MarkerCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(RetargetStage, SourceOfStandardSizeIsNotSubjectToTheMarkerCheck) {
  source[115411] = 0x00;  // the source's own trailer is not looked at either
  run_reader(source, 6);
  EXPECT_EQ(console.output(), "");
  EXPECT_FALSE(run.source_invalid);
}

TEST_F(RetargetStage, ShortSourceEndsTheOutputWithoutATrailer) {
  // The later layout's size: long enough to be read, too short for the trailer.
  source.resize(115372);
  EXPECT_EQ(run_reader(source).size(), 115372u);  // header for 16 bytes, then the bytes from position 17
  EXPECT_EQ(console.output(), "");
  // Running out of bytes once the minimum size is met is no failure; the sizes below 115,372 in
  // the next test are.
  EXPECT_FALSE(run.source_invalid);
}

TEST_F(RetargetStage, ASourceShorterThanTheLaterLayoutIsRefusedBeforeAnythingIsRead) {
  // The last size is one byte below the limit, the others lie far under it.
  for (const std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{1000}, std::size_t{115371}}) {
    // The sizes share one console and one run state, so both are reset to tie each expectation to
    // its own run.
    console.clear_output();
    run.source_invalid = false;
    const Bytes out = run_reader(Bytes(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size)));
    // A refusal is reported through the flag and the console; the status stays `ok`.
    EXPECT_EQ(status, StageStatus::ok) << size;
    EXPECT_TRUE(out.empty()) << size;
    EXPECT_TRUE(file_exists(dir.file("tmp.bin"))) << size;
    EXPECT_EQ(console.output(), "  fehler=6 (File zu kurz)\n") << size;
    EXPECT_TRUE(run.source_invalid) << size;
    EXPECT_EQ(run.tally.transponder_count.value(), 0) << "nothing is read";
  }
}

TEST_F(RetargetStage, MissingSourceCreatesNoOutput) {
  // Set beforehand to show that the flag is cleared even when the source can't be opened.
  run.source_invalid = true;
  status = call_stage(run, console, retarget_otv_image, dir.file("fehlt.bin"), dir.file("tmp.bin"));
  EXPECT_EQ(status, StageStatus::input_missing);
  EXPECT_FALSE(file_exists(dir.file("tmp.bin")));
  EXPECT_FALSE(run.source_invalid);
}

TEST_F(RetargetStage, EmptySourceGivesAnEmptyOutputAndIsRefused) {
  const Bytes out = run_reader(Bytes{});
  // An empty file counts as present, unlike the missing one above: the stage returns `ok` and
  // creates its output.
  EXPECT_EQ(status, StageStatus::ok);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(file_exists(dir.file("tmp.bin")));
  EXPECT_TRUE(run.source_invalid);
}

}  // namespace
}  // namespace brovik::test
