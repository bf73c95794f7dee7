// SPDX-License-Identifier: GPL-3.0-or-later
// The builder of OTV images from PID images, run as a stage in a temporary
// folder with a recording console.
#include "convert/pid_to_otv/build_otv_from_pid.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <optional>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/pid_image.h"
#include "convert/pid_to_otv/pid_source.h"
#include "convert/pid_to_otv/satellite_names.h"
#include "run/chain.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::slice;

// The later layout is 48 bytes shorter than the standard one and the Conax layout 8 bytes longer.
// The differences lie behind the satellite table, so the three offsets below hold for each layout.
constexpr std::size_t kStandard = 115420;
constexpr std::size_t kLater = 115372;
constexpr std::size_t kConax = 115428;
// 16 header bytes and 2000 service slots of 32 bytes: 16 + 64000 = 64016.
constexpr std::size_t kTransponders = 64016;
constexpr std::size_t kSatellites = 98352;
// The satellite table takes the 1312 bytes of the template: 98352 + 1312 = 99664.
constexpr std::size_t kZeroArea = 99664;

// Everything a test looks at after a build. It is copied out of the temporary folder, which does
// not outlive the call of build().
struct Built {
  StageStatus status = StageStatus::ok;
  // Tells an output file of no bytes from one that was not created, which `image` alone may not
  // show.
  bool exists = false;
  Bytes image;
  std::string console;
  RunState run;
};

enum class Template { shipped, missing, custom };

struct Options {
  std::uint8_t typed = 2;  // row of the target menu
  Template tpl = Template::shipped;
  Bytes custom_template;
};

// The typed row, and the target the chain takes for it.
void select(RunState& run, std::uint8_t typed) {
  // The row has to be stored first, because take_target is given only the run and the chain.
  run.target_row = typed;
  take_target(run, Chain::pid_to_otv);
}

// Runs the builder once in a folder of its own and collects status, file, console and run state.
// The folder is declared before the change of directory, so on return the ScopedCwd is destroyed
// first and the folder after it. With Template::missing neither of the two template lines applies
// and no "Default.bin" is there.
Built build(const Bytes& source, const Options& o = {}) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  if (o.tpl == Template::shipped) test::copy_default_bin(dir.path());
  if (o.tpl == Template::custom) imagekit::write_file("Default.bin", o.custom_template);
  imagekit::write_file("src.bin", source);
  Built b;
  select(b.run, o.typed);
  RecordingConsole console;
  // Only source and output are named in the call; the template is found under its fixed name in
  // the working folder, which is why the folder is changed above.
  b.status = call_stage(b.run, console, build_otv_from_pid, "src.bin", "tmp.bin");
  b.exists = test::file_exists("tmp.bin");
  b.image = imagekit::read_file("tmp.bin");
  b.console = console.output();
  return b;
}

std::string preamble() { return test::cleared() + "    bitte warten...\n\n    Service-Liste:\n\n"; }
std::string heading(const std::string& title) { return test::cleared() + "   bitte warten...\n\n" + title + "\n\n"; }

// Tests the half-open range from `from` up to but not including `to`. There is no bounds check, so
// `to` must not exceed the image size; an empty range counts as zero.
bool all_zero(const Bytes& image, std::size_t from, std::size_t to) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(from), image.begin() + static_cast<std::ptrdiff_t>(to),
                     [](std::uint8_t b) { return b == 0; });
}

TEST(BuildOtvFromPid, WritesTheWholeConsoleListingOfTheSample) {
  const Built b = build(test::sample_pid().bytes());
  const std::string expected = test::sample_listing();
  EXPECT_EQ(b.console, expected);
  EXPECT_EQ(b.status, StageStatus::ok);
  EXPECT_FALSE(b.run.source_invalid);
}

TEST(BuildOtvFromPid, ConvertsServicesIntoTvAndRadioRecordsByTheTvListCount) {
  const Built b = build(test::sample_pid().bytes());
  const auto services = test::sample_services();
  for (std::size_t k = 0; k < services.size(); ++k) {
    // The type follows from the position alone: the first services, as many as the TV list counts,
    // become type 1 and the rest type 2.
    const std::uint8_t type = k < test::kSampleTv ? 1 : 2;
    EXPECT_EQ(slice(b.image, 16 + 32 * k, 32),
              test::otv_service_record(type, services[k].name, services[k].value_a, services[k].value_b))
        << "service " << k;
  }
  // The slots behind the last service stay zero up to the transponder table.
  EXPECT_TRUE(all_zero(b.image, 16 + 32 * services.size(), kTransponders));
}

TEST(BuildOtvFromPid, ConvertsTransponderRecordsWithCodesOrbitalPositionsAndContinuation) {
  const Built b = build(test::sample_pid().bytes());
  // In the first row the frequency 11494000 stands as the digits 11 49 40 00, the symbol rate
  // 22000000 as 22 00 00 00 and the position 19.2 as 01 92. The last field is 0x02 while another
  // record follows and 0x00 in the final row.
  const std::vector<test::ExpectedTransponder> expected = {
      {2, 0x0001, 0x0431, {0x11, 0x49, 0x40, 0x00}, {0x22, 0x00, 0x00, 0x00}, {0x01, 0x92}, 0x08, 0x02},
      {1, 0x013E, 0x1389, {0x12, 0x69, 0x25, 0x00}, {0x27, 0x50, 0x00, 0x00}, {0x01, 0x30}, 0x0A, 0x02},
      {17, 0x0055, 0x0007, {0x11, 0x77, 0x80, 0x00}, {0x27, 0x50, 0x00, 0x00}, {0x02, 0x35}, 0x08, 0x02},
      {23, 0x00AA, 0x0100, {0x12, 0x38, 0x00, 0x00}, {0x02, 0x75, 0x00, 0x00}, {0x00, 0x00}, 0x0A, 0x00},
  };
  for (std::size_t j = 0; j < expected.size(); ++j)
    EXPECT_EQ(slice(b.image, kTransponders + 40 * j, 40), test::otv_transponder_record(expected[j])) << "record " << j;
  EXPECT_TRUE(all_zero(b.image, kTransponders + 40 * expected.size(), kSatellites));
}

TEST(BuildOtvFromPid, CopiesTheTemplateIntoTheSatelliteTable) {
  const Built b = build(test::sample_pid().bytes());
  EXPECT_EQ(slice(b.image, kSatellites, 1312), test::default_bin());
  EXPECT_TRUE(all_zero(b.image, kZeroArea, 115394));
}

TEST(BuildOtvFromPid, LeavesTheSourceCountsInTheTally) {
  imagekit::PidImage pid = test::sample_pid();
  // The arguments are transponders, services, TV and radio, whereas the count block of the image
  // starts with TV and radio. 0xFFFE is far beyond the services present and must still pass
  // through unchanged, in the tally as in the image.
  pid.set_counts(4, 5, 3, 0xFFFE);  // a radio count the box would show as -2
  const Built b = build(pid.bytes());
  EXPECT_EQ(b.run.tally.transponder_count.value(), 4);
  EXPECT_EQ(b.run.tally.service_count.value(), 5);
  EXPECT_EQ(b.run.tally.tv_list_count.value(), 3);
  EXPECT_EQ(b.run.tally.radio_list_count.high, 0xFF);
  EXPECT_EQ(b.run.tally.radio_list_count.low, 0xFE);
  // Seven big-endian words: TV 3, radio 0xFFFE, 0, transponders 4, services 5, 0 and 27 (0x1B).
  EXPECT_EQ(slice(b.image, 115394, 14),
            (Bytes{0x00, 0x03, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x1B}));
}

// What differs between the targets: header offsets 5 and 7, where the
// count block and the trailer lie, and the trailer's format bytes.
struct ShapeCase {
  const char* name;
  std::uint8_t typed;  // row of the target menu
  std::size_t size;
  // Together with the 0xC2 before it this gives the low 16 bits of the size minus 16, in each case
  // listed. For 115420 that is 115404, or 0x1C2CC, which leaves 0xC2CC.
  std::uint8_t length_low;
  std::uint8_t model;
  // 115394, or 48 less in the later layout, which is shortened in the zero area before this block.
  std::size_t count_block;
  // Not adjacent in the trailer: a fixed 0x20 stands between f2 and f3.
  std::uint8_t f1, f2, f3;
};
// Googletest finds this overload by the argument's type and names the case in a failure message;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class BuildOtvFromPidShape : public ::testing::TestWithParam<ShapeCase> {};

// Builds the same sample for each target, so any difference between the images comes from the
// typed row.
TEST_P(BuildOtvFromPidShape, WritesTheLayoutOfTheTarget) {
  const ShapeCase& c = GetParam();
  const Built b = build(test::sample_pid().bytes(), {c.typed, Template::shipped, {}});
  ASSERT_EQ(b.image.size(), c.size);
  EXPECT_EQ(slice(b.image, 0, 16), (Bytes{0x12, 0x34, 0x00, 0x01, 0xC2, c.length_low, 0x2C, c.model, 0x00, 0x00, 0xAB,
                                          0xCD, 0x01, 0x02, 0x03, 0x04}));
  // Everything up to the zero area keeps its standard offset.
  EXPECT_EQ(slice(b.image, 16, 32), test::otv_service_record(1, "Das Erste", 0x0065, 0x0385));
  EXPECT_EQ(b.image[kTransponders], 2);
  EXPECT_EQ(slice(b.image, kSatellites, 1312), test::default_bin());
  EXPECT_TRUE(all_zero(b.image, kZeroArea, c.count_block));
  EXPECT_EQ(slice(b.image, c.count_block, 14),
            (Bytes{0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x1B}));
  // The trailer is the last 12 bytes, whatever the layout. For the standard size it starts at
  // 115420 - 12 = 115408.
  const std::size_t trailer = c.size - 12;
  // In the standard layout this range is empty, since 115394 + 14 is already 115408. For the Conax
  // size it covers the eight bytes from 115408 to 115415.
  EXPECT_TRUE(all_zero(b.image, c.count_block + 14, trailer));
  EXPECT_EQ(slice(b.image, trailer, 12),
            (Bytes{0x08, 0x96, 0x06, 0x45, c.f1, c.f2, 0x20, c.f3, 0x00, 0x00, 0x00, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Targets, BuildOtvFromPidShape,
                         ::testing::Values(ShapeCase{"Matrix", 2, kStandard, 0xCC, 0x37, 115394, 0x03, 0x07, 0x00},
                                           ShapeCase{"McZap", 3, kStandard, 0xCC, 0x01, 115394, 0x03, 0x07, 0x00},
                                           ShapeCase{"Matrix67", 4, kStandard, 0xCC, 0x37, 115394, 0x03, 0x07, 0x00},
                                           ShapeCase{"Jstv", 5, kStandard, 0xCC, 0x34, 115394, 0x15, 0x06, 0x00},
                                           // Eight zero bytes between the count block and the trailer.
                                           ShapeCase{"Conax", 6, kConax, 0xD4, 0x37, 115394, 0x09, 0x07, 0x01},
                                           ShapeCase{"Gsx4Mb", 12, kConax, 0xD4, 0x37, 115394, 0x09, 0x07, 0x01},
                                           // Matrix CW ID35, the plain Matrix of the later layouts.
                                           ShapeCase{"LaterMatrix", 13, kLater, 0x9C, 0x37, 115346, 0x03, 0x07, 0x00},
                                           ShapeCase{"LaterMatrix67", 8, kLater, 0x9C, 0x37, 115346, 0x24, 0x09, 0x02},
                                           ShapeCase{"LaterJstv", 10, kLater, 0x9C, 0x34, 115346, 0x15, 0x10, 0x01}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The altered values differ from those of the sample, so a builder that wrote constants at these
// offsets would fail. Offsets 5 and 7 carry the values of the target, 0xCC and 0x37 for row 2.
TEST(BuildOtvFromPid, CopiesSourceHeaderBytesZeroSixAndTenToFifteen) {
  imagekit::PidImage pid = test::sample_pid();
  pid.bytes()[0] = 0x55;
  pid.bytes()[6] = 0x77;
  pid.bytes()[8] = 0x99;  // not copied: image offsets 8-9 are zero
  pid.bytes()[9] = 0x98;
  const Built b = build(pid.bytes());
  EXPECT_EQ(slice(b.image, 0, 12), (Bytes{0x55, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x77, 0x37, 0x00, 0x00, 0xAB, 0xCD}));
}

TEST(BuildOtvFromPid, FullServiceTableGetsNoPaddingAndNoTransponderHeading) {
  // The arguments are the numbers of services, of TV list entries and of transponders.
  const Built b = build(test::pid_with(2000, 2000, 1).bytes());
  ASSERT_EQ(b.image.size(), kStandard);
  // The heading appears only along with padding after the services. 2000 services fill the table
  // exactly, so the first transponder line follows the last service directly.
  EXPECT_EQ(b.console.find("Transponder-Liste"), std::string::npos);
  // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
  // and the "E" would become part of it.
  EXPECT_NE(b.console.find("     2000. Sender 2000\n     11000000, h, 22000000, Astra 19,2\xB0" "E\n"), std::string::npos);
  EXPECT_EQ(slice(b.image, 16 + 32 * 1999, 32), test::otv_service_record(1, "Sender 2000", 1999, 0));
  EXPECT_EQ(b.image[kTransponders], 2);
}

TEST(BuildOtvFromPid, ServiceTableOneShortOfFullGetsOneSlotOfPadding) {
  const Built b = build(test::pid_with(1999, 1000, 1).bytes());
  ASSERT_EQ(b.image.size(), kStandard);
  // The numbering starts again with the radio services: with 1000 TV entries, service 1999 is the
  // 999th radio service. The one free slot is enough to bring the heading back.
  EXPECT_NE(b.console.find("     999. Sender 1999\n" + heading("   Transponder-Liste:")), std::string::npos);
  EXPECT_EQ(slice(b.image, 16 + 32 * 1998, 32), test::otv_service_record(2, "Sender 1999", 1998, 0));
  // The single free slot runs from 63984 to 64015.
  EXPECT_TRUE(all_zero(b.image, 16 + 32 * 1999, kTransponders));
  EXPECT_EQ(b.image[kTransponders], 2);
}

TEST(BuildOtvFromPid, EmptyServiceTableStillGivesAWholeImage) {
  const Built b = build(test::pid_with(0, 0, 2).bytes());
  ASSERT_EQ(b.image.size(), kStandard);
  // Compares the start of the console exactly, so no service line may come between the two
  // headings.
  EXPECT_EQ(b.console.substr(0, preamble().size() + heading("   Transponder-Liste:").size()),
            preamble() + heading("   Transponder-Liste:"));
  EXPECT_TRUE(all_zero(b.image, 16, kTransponders));
  EXPECT_EQ(b.image[kTransponders], 2);
  EXPECT_EQ(b.image[kTransponders + 40 + 38], 0x00);  // the last of two records
  // Starts at the last word of the count block, 115406, and so covers that word and the whole
  // trailer in one comparison.
  EXPECT_EQ(slice(b.image, 115406, 14), (Bytes{0x00, 0x1B, 0x08, 0x96, 0x06, 0x45, 0x03, 0x07, 0x20, 0x00, 0, 0, 0, 0}));
}

TEST(BuildOtvFromPid, NoTvListMakesEveryServiceARadioServiceNumberedFromOne) {
  const Built b = build(test::pid_with(3, 0, 1).bytes());
  EXPECT_NE(b.console.find(preamble() + "     1. Sender 1\n     2. Sender 2\n     3. Sender 3\n"), std::string::npos);
  // Offset 2 of a service record holds its type.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(b.image[16 + 32 * k + 2], 2) << k;
}

TEST(BuildOtvFromPid, TvListAtLeastAsLongAsTheServicesMakesEveryServiceTv) {
  // A TV count of 5 with 3 services is accepted. The loop over the services ends first, and no
  // radio service is left.
  const Built b = build(test::pid_with(3, 5, 1).bytes());
  EXPECT_NE(b.console.find(preamble() + "     1. Sender 1\n     2. Sender 2\n     3. Sender 3\n"), std::string::npos);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(b.image[16 + 32 * k + 2], 1) << k;
}

// The mark sits at offset 38 of the 40-byte record: 0x02 says that another record follows, 0x00
// that this is the last.
TEST(BuildOtvFromPid, ContinuationByteMarksTheLastTransponder) {
  const Built one = build(test::pid_with(1, 1, 1).bytes());
  EXPECT_EQ(one.image[kTransponders + 38], 0x00);
  const Built two = build(test::pid_with(1, 1, 2).bytes());
  EXPECT_EQ(two.image[kTransponders + 38], 0x02);
  EXPECT_EQ(two.image[kTransponders + 40 + 38], 0x00);
  EXPECT_TRUE(all_zero(two.image, kTransponders + 80, kSatellites));
}

// 400 is the largest number accepted; 401 is refused in the cases further down. The records end at
// 64016 + 16000 = 80016, and the space from there to 98352 is zero.
TEST(BuildOtvFromPid, FourHundredTranspondersFillTheirRecordsAndTheRestIsPadding) {
  const Built b = build(test::pid_with(1, 1, 400).bytes());
  ASSERT_EQ(b.image.size(), kStandard);
  EXPECT_EQ(b.image[kTransponders + 40 * 399], 2);
  EXPECT_EQ(b.image[kTransponders + 40 * 398 + 38], 0x02);
  EXPECT_EQ(b.image[kTransponders + 40 * 399 + 38], 0x00);
  EXPECT_TRUE(all_zero(b.image, kTransponders + 40 * 400, kSatellites));
  EXPECT_FALSE(b.run.source_invalid);
}

TEST(BuildOtvFromPid, EmptyTransponderTableStillGivesAWholeImage) {
  const Built b = build(test::pid_with(2, 1, 0).bytes());
  ASSERT_EQ(b.image.size(), kStandard);
  // The two headings follow each other with no line between them, and the satellite listing is
  // still complete.
  EXPECT_NE(b.console.find(heading("   Transponder-Liste:") + heading("   Sat-Default-Liste:") +
                           test::default_satellite_listing() + "\n"),
            std::string::npos);
  EXPECT_TRUE(all_zero(b.image, kTransponders, kSatellites));
  EXPECT_EQ(slice(b.image, kSatellites, 1312), test::default_bin());
  EXPECT_EQ(slice(b.image, 115394, 14),
            (Bytes{0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x1B}));
  // The fourth byte of the trailer, at 115408 + 3, shows that the empty table has not shifted what
  // comes after it.
  EXPECT_EQ(b.image[115411], 0x45);
}

// With neither services nor transponders the console is fully known, so it is compared as a whole
// and not searched.
TEST(BuildOtvFromPid, BothTablesEmptyStillGiveAWholeImage) {
  const Built b = build(test::pid_with(0, 0, 0).bytes());
  ASSERT_EQ(b.image.size(), kStandard);
  EXPECT_EQ(b.console, preamble() + heading("   Transponder-Liste:") + heading("   Sat-Default-Liste:") +
                           test::default_satellite_listing() + "\n");
  EXPECT_TRUE(all_zero(b.image, 16, kSatellites));
}

// A source the builder rejects keeps only the header bytes read up to the
// failing offset, and nothing follows its line on the console.
struct RejectCase {
  const char* name;
  std::size_t offset;  // the byte changed
  std::uint8_t value;
  std::string line;
  // The number of header bytes already written when the check fails: the one for offset 1 leaves 2
  // bytes, the one for offset 5 leaves 6. The counts are tested only after all 16.
  std::size_t image_size;
  // An int, so that -1 for "not set" cannot be mistaken for a byte value. The default lets the
  // cases that change one byte leave it out.
  int high = -1;  // when set, the byte before `offset` (a count's high byte)
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class BuildOtvFromPidReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(BuildOtvFromPidReject, StopsAfterTheFailingOffset) {
  const RejectCase& c = GetParam();
  imagekit::PidImage pid = test::sample_pid();
  // at() throws on an offset outside the image, so a mistyped case fails instead of writing past
  // the end.
  pid.bytes().at(c.offset) = c.value;
  if (c.high >= 0) pid.bytes().at(c.offset - 1) = static_cast<std::uint8_t>(c.high);
  const Built b = build(pid.bytes());
  // A refused source is no failure of the stage: the status stays ok, and the refusal is told only
  // by source_invalid and the console line.
  EXPECT_EQ(b.status, StageStatus::ok);
  EXPECT_TRUE(b.run.source_invalid);
  EXPECT_EQ(b.console, preamble() + c.line + "\n");
  const Bytes header = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0x00, 0x00,
                        0xAB, 0xCD, 0x01, 0x02, 0x03, 0x04};
  Bytes expected(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(c.image_size));
  // The changed byte reaches the image when it belongs to the copied header: offset 1 gives {0x12,
  // 0x35}. At 5 and 7 the image has the target's byte instead, so the length case ends in 0xCC and
  // not in 0x9B. The count bytes lie beyond the header and do not appear.
  if (c.offset < 16 && c.offset != 5 && c.offset != 7) expected[c.offset] = c.value;
  EXPECT_EQ(b.image, expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, BuildOtvFromPidReject,
                         ::testing::Values(RejectCase{"SecondSignatureByte", 1, 0x35, "  fehler=1", 2},
                                           RejectCase{"LengthLowByte", 5, 0x9B, "  fehler=2", 6},
                                           RejectCase{"ModelByte", 7, 0x02, "  fehler=3", 8},
                                           // 401 transponders (high byte 0x01, low byte 0x91 at offsets 18-19).
                                           RejectCase{"MoreThan400Transponders", 19, 0x91,
                                                      "  fehler=4 (mehr als 400 Transponder)", 16, 0x01},
                                           // 2,001 services: 0x07D1 at offsets 8026-8027.
                                           RejectCase{"MoreThan2000Services", 8027, 0xD1,
                                                      "  fehler=5 (mehr als 2000 Services)", 16, 0x07}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Three header bytes are wrong, but only the first is reported. The output ends with the offending
// byte, which has been written before the check stops the work.
TEST(BuildOtvFromPid, FirstFailedCheckEndsTheChecking) {
  imagekit::PidImage pid = test::sample_pid();
  pid.bytes()[1] = 0x00;
  pid.bytes()[5] = 0x00;
  pid.bytes()[7] = 0x00;
  const Built b = build(pid.bytes());
  EXPECT_EQ(b.console, preamble() + "  fehler=1\n");
  EXPECT_EQ(b.image, (Bytes{0x12, 0x00}));
}

TEST(BuildOtvFromPid, ASourceShorterThanAPidImageIsRefusedBeforeAnythingIsShownOrWritten) {
  const Bytes full = test::sample_pid().bytes();
  // Empty, within the header, up to the counts, one byte short.
  for (const std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{8040 + 52 + 10}, std::size_t{112041}}) {
    // Each round cuts the same good image, so the size is the only thing wrong with it.
    const Built b = build(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(b.status, StageStatus::ok) << size;
    EXPECT_TRUE(b.run.source_invalid) << size;
    // Unlike the other refusals this one comes without the preamble, which shows that the size is
    // tested before the listing begins.
    EXPECT_EQ(b.console, "  fehler=6 (File zu kurz)\n") << size;
    // The output file has been created by then, but it stays empty.
    EXPECT_TRUE(b.exists) << size;
    EXPECT_EQ(b.image, Bytes()) << size;
    EXPECT_EQ(b.run.tally.transponder_count.value(), 0) << "nothing is read";
  }
}

TEST(BuildOtvFromPid, ASourceOfAPidImagesSizeIsNotRefusedForItsSize) {
  Bytes source = test::sample_pid().bytes();
  ASSERT_EQ(source.size(), 112042u);
  // Spoils the signature on purpose. An error 1 after the preamble can be reached only if the size
  // test has let the 112042 bytes pass.
  source[1] = 0x00;  // the signature test after the size test
  const Built b = build(source);
  EXPECT_TRUE(b.run.source_invalid);
  EXPECT_EQ(b.console, preamble() + "  fehler=1\n");
  EXPECT_EQ(b.image, (Bytes{0x12, 0x00}));
}

// The transponder count is stored in the tally before it is checked, so the refused 401 can still
// be read there. The check ends the work before the service count is taken over, which leaves that
// one at 0.
TEST(BuildOtvFromPid, CountFailureKeepsTheCountInTheTally) {
  imagekit::PidImage pid = test::sample_pid();
  pid.set_counts(401, 5, 3, 2);
  const Built b = build(pid.bytes());
  EXPECT_EQ(b.run.tally.transponder_count.value(), 401);
  EXPECT_EQ(b.run.tally.service_count.value(), 0);  // never reached
}

TEST(BuildOtvFromPid, GoodSourceClearsAnEarlierRejection) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::copy_default_bin(dir.path());
  imagekit::write_file("src.bin", test::sample_pid().bytes());
  RunState run;
  select(run, 2);
  // A run may carry the mark from an earlier source, so the builder has to reset it and not merely
  // set it on failure.
  run.source_invalid = true;
  RecordingConsole console;
  EXPECT_EQ(call_stage(run, console, build_otv_from_pid, "src.bin", "tmp.bin"), StageStatus::ok);
  EXPECT_FALSE(run.source_invalid);
}

// Satellite index -> OTV code, its listing text and its orbital position.
struct SatelliteCase {
  std::uint8_t index;
  std::uint8_t code;
  std::string listing;
  // The position in decimal digits, two to a byte, in tenths of a degree: 0x01, 0x92 is 19.2 and
  // 0x02, 0x35 is 23.5. Both are zero for a code without a position.
  std::uint8_t orbital_high, orbital_low;
};
void PrintTo(const SatelliteCase& c, std::ostream* os) { *os << "index " << int(c.index); }

class BuildOtvFromPidSatellite : public ::testing::TestWithParam<SatelliteCase> {};

// One transponder and no services, so the transponder lies at the start of its table and its line
// is easy to find. The listing text and the position go by the OTV code, not by the index: index
// 17 becomes code 9 and gets neither the name nor the position of code 17.
TEST_P(BuildOtvFromPidSatellite, MapsTheIndexToTheOtvCode) {
  const SatelliteCase& c = GetParam();
  imagekit::PidImage pid;
  pid.add_transponder({0x0101, 0x0202, 11494000, 0x00, 22000000, c.index});
  pid.set_counts(1, 0, 0, 0);
  const Built b = build(pid.bytes());
  EXPECT_NE(b.console.find("     11494000, h, 22000000, " + c.listing + "\n"), std::string::npos);
  EXPECT_EQ(b.image[kTransponders], c.code);
  EXPECT_EQ(b.image[kTransponders + 28], c.orbital_high);
  EXPECT_EQ(b.image[kTransponders + 29], c.orbital_low);
}

// Every index of the PID numbering and two beyond it. The codes are the
// reverse of the OTV-to-Easy code table; an index without a code keeps its
// number. Only codes 1, 2, 17 and 23 have a name of their own (and all but
// 23 an orbital position).
INSTANTIATE_TEST_SUITE_P(
    Indexes, BuildOtvFromPidSatellite,
    ::testing::Values(SatelliteCase{0, 23, "T\xFCrksat 42\xB0" "E", 0x00, 0x00},
                      SatelliteCase{1, 22, "belibig", 0x00, 0x00},  // Eutelsat W4, not Hotbird
                      SatelliteCase{2, 21, "belibig", 0x00, 0x00},
                      SatelliteCase{3, 20, "belibig", 0x00, 0x00},
                      SatelliteCase{4, 4, "belibig", 0x00, 0x00},   // no code: kept
                      SatelliteCase{5, 19, "belibig", 0x00, 0x00},  // Eurobird, not Eutelsat W3
                      SatelliteCase{6, 18, "belibig", 0x00, 0x00},
                      SatelliteCase{7, 17, "Kopernikus 23,5\xB0" "E", 0x02, 0x35},
                      SatelliteCase{8, 2, "Astra 19,2\xB0" "E", 0x01, 0x92},
                      SatelliteCase{9, 3, "belibig", 0x00, 0x00},
                      SatelliteCase{10, 1, "Hotbird 13\xB0" "E", 0x01, 0x30},
                      SatelliteCase{11, 4, "belibig", 0x00, 0x00},
                      SatelliteCase{12, 5, "belibig", 0x00, 0x00},
                      SatelliteCase{13, 6, "belibig", 0x00, 0x00},
                      SatelliteCase{14, 14, "belibig", 0x00, 0x00},
                      SatelliteCase{15, 7, "belibig", 0x00, 0x00},
                      SatelliteCase{16, 8, "belibig", 0x00, 0x00},
                      SatelliteCase{17, 9, "belibig", 0x00, 0x00},  // not Kopernikus
                      SatelliteCase{18, 10, "belibig", 0x00, 0x00},
                      SatelliteCase{19, 11, "belibig", 0x00, 0x00},
                      SatelliteCase{20, 12, "belibig", 0x00, 0x00},
                      SatelliteCase{21, 13, "belibig", 0x00, 0x00},
                      SatelliteCase{22, 14, "belibig", 0x00, 0x00},
                      SatelliteCase{23, 15, "belibig", 0x00, 0x00},  // not T\xFCrksat
                      SatelliteCase{24, 16, "belibig", 0x00, 0x00},
                      SatelliteCase{25, 25, "belibig", 0x00, 0x00},
                      SatelliteCase{26, 24, "belibig", 0x00, 0x00},
                      SatelliteCase{27, 27, "belibig", 0x00, 0x00},
                      SatelliteCase{28, 25, "belibig", 0x00, 0x00},
                      SatelliteCase{29, 29, "belibig", 0x00, 0x00},
                      SatelliteCase{30, 30, "belibig", 0x00, 0x00},
                      SatelliteCase{31, 31, "belibig", 0x00, 0x00},
                      SatelliteCase{32, 32, "belibig", 0x00, 0x00},
                      SatelliteCase{33, 33, "belibig", 0x00, 0x00},
                      SatelliteCase{34, 34, "belibig", 0x00, 0x00},
                      SatelliteCase{255, 255, "belibig", 0x00, 0x00}));

struct PolarisationCase {
  std::uint8_t pid_byte;
  std::uint8_t otv_byte;
  // Includes the comma and the space, so that a byte without a meaning leaves nothing at all
  // between frequency and symbol rate.
  std::string text;
};
void PrintTo(const PolarisationCase& c, std::ostream* os) { *os << "byte " << int(c.pid_byte); }

class BuildOtvFromPidPolarisation : public ::testing::TestWithParam<PolarisationCase> {};

// Only 0x00 and 0x10 have a counterpart, 0x08 and 0x0A. The other values tried become 0x00, even
// 0x08, which is a valid byte on the OTV side but not on the PID side.
TEST_P(BuildOtvFromPidPolarisation, ConvertsThePolarisationByte) {
  const PolarisationCase& c = GetParam();
  imagekit::PidImage pid;
  pid.add_transponder({1, 1, 11494000, c.pid_byte, 22000000, 8});
  pid.set_counts(1, 0, 0, 0);
  const Built b = build(pid.bytes());
  EXPECT_NE(b.console.find("     11494000, " + c.text + "22000000, Astra"), std::string::npos);
  EXPECT_EQ(b.image[kTransponders + 30], c.otv_byte);
}

INSTANTIATE_TEST_SUITE_P(Bytes, BuildOtvFromPidPolarisation,
                         ::testing::Values(PolarisationCase{0x00, 0x08, "h, "}, PolarisationCase{0x10, 0x0A, "v, "},
                                           PolarisationCase{0x01, 0x00, ""}, PolarisationCase{0x08, 0x00, ""}));

struct BcdCase {
  std::uint32_t value;
  // Two decimal digits to a byte, the highest first, with leading zeros: 1269250 is taken as
  // 01269250.
  std::uint8_t bcd[4];
};
void PrintTo(const BcdCase& c, std::ostream* os) { *os << c.value; }

class BuildOtvFromPidBcd : public ::testing::TestWithParam<BcdCase> {};

TEST_P(BuildOtvFromPidBcd, WritesFrequencyAndSymbolRateAsEightBcdDigits) {
  const BcdCase& c = GetParam();
  imagekit::PidImage pid;
  // The same value goes into frequency and symbol rate, so one case tests both fields.
  pid.add_transponder({1, 1, c.value, 0x00, c.value, 8});
  pid.set_counts(1, 0, 0, 0);
  const Built b = build(pid.bytes());
  const Bytes bcd(std::begin(c.bcd), std::end(c.bcd));
  EXPECT_EQ(slice(b.image, kTransponders + 20, 4), bcd);
  EXPECT_EQ(slice(b.image, kTransponders + 24, 4), bcd);
  // The console shows the value as read.
  const std::string v = std::to_string(c.value);
  // The listing is not cut to eight digits: 4294967295 is shown in full, while the image keeps
  // only 94967295.
  EXPECT_NE(b.console.find("     " + v + ", h, " + v + ", Astra"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BuildOtvFromPidBcd,
    ::testing::Values(BcdCase{1269250, {0x01, 0x26, 0x92, 0x50}}, BcdCase{1177800, {0x01, 0x17, 0x78, 0x00}},
                      BcdCase{0, {0x00, 0x00, 0x00, 0x00}}, BcdCase{99999999, {0x99, 0x99, 0x99, 0x99}},
                      // Eight digits do not hold more: the low eight digits are kept.
                      BcdCase{100000000, {0x00, 0x00, 0x00, 0x00}}, BcdCase{123456789, {0x23, 0x45, 0x67, 0x89}},
                      BcdCase{4294967295u, {0x94, 0x96, 0x72, 0x95}}));

constexpr const char* kTemplateLine = "   *** Default.bin fehlt oder ist zu kurz ***\n";

TEST(BuildOtvFromPid, MissingTemplateGivesAZeroSatelliteTableAndAWarning) {
  const Built b = build(test::sample_pid().bytes(), {2, Template::missing, {}});
  ASSERT_EQ(b.image.size(), kStandard);
  EXPECT_TRUE(all_zero(b.image, kSatellites, kZeroArea));
  // A missing template reads as 27 entries without a name, so the listing keeps its length and
  // shows empty lines.
  std::array<std::string, 27> empty;
  // The warning comes after the listing and before the closing blank line. Comparing the end of
  // the console fixes that order.
  const std::string tail = heading("   Sat-Default-Liste:") + test::satellite_listing(empty) + kTemplateLine + "\n";
  ASSERT_GE(b.console.size(), tail.size());
  EXPECT_EQ(b.console.substr(b.console.size() - tail.size()), tail);
}

TEST(BuildOtvFromPid, ShortTemplateIsCopiedAsFarAsItGoesAndWarned) {
  Bytes tpl = test::default_bin();
  // One byte short of the 1312 wanted, the smallest shortage that must bring the warning.
  tpl.resize(1311);
  const Built b = build(test::sample_pid().bytes(), {2, Template::custom, tpl});
  ASSERT_EQ(b.image.size(), kStandard);
  // Completes the expected table: the byte the file does not supply is zero in the image, and what
  // follows keeps its offset.
  tpl.push_back(0);
  EXPECT_EQ(slice(b.image, kSatellites, 1312), tpl);
  EXPECT_NE(b.console.find("27. Astra3 24,2\xB0" "E\n     \n" + std::string(kTemplateLine) + "\n"), std::string::npos);
}

TEST(BuildOtvFromPid, LongerTemplateGivesOnlyItsFirstBytesAndNoWarning) {
  Bytes tpl = test::default_bin();
  // Filled with 0x41 and not with zeros, so that a byte copied too many would be seen in the zero
  // area behind the table.
  const Bytes extra(500, 0x41);
  tpl.insert(tpl.end(), extra.begin(), extra.end());
  const Built b = build(test::sample_pid().bytes(), {2, Template::custom, tpl});
  EXPECT_EQ(slice(b.image, kSatellites, 1312), test::default_bin());
  EXPECT_TRUE(all_zero(b.image, kZeroArea, 115394));
  EXPECT_EQ(b.console.find("Default.bin fehlt"), std::string::npos);
}

TEST(BuildOtvFromPid, TemplateNameBytesGoThroughTheConsoleFilter) {
  Bytes tpl(1312, 0);
  // The entry starts with a number byte, and the name follows from offset 1.
  tpl[0] = 1;
  const std::string name = "A\x1b[2JB\x07";  // an escape sequence and a bell in a name
  std::copy(name.begin(), name.end(), tpl.begin() + 1);
  const Built b = build(test::sample_pid().bytes(), {2, Template::custom, tpl});
  // The filter takes out the escape byte alone. The "[2J" behind it stays as plain text, and the
  // bell is let through.
  EXPECT_NE(b.console.find("     1. A[2JB\x07\n"), std::string::npos);
  EXPECT_EQ(b.console.find('\x1b'), std::string::npos);
}

TEST(BuildOtvFromPid, ServiceNameBytesAreCopiedRawButFilteredOnTheConsole) {
  imagekit::PidImage pid;
  // The length 6 is given because the name holds control bytes, and the literal is split so that
  // the "c" and the "d" are not read as digits of the escapes before them.
  pid.add_service({std::string("Ab\x1b" "c\x0a" "d", 6), 1, 0, 0});
  pid.set_counts(0, 1, 1, 0);
  const Built b = build(pid.bytes());
  EXPECT_EQ(slice(b.image, 16 + 3, 6), (Bytes{'A', 'b', 0x1b, 'c', 0x0a, 'd'}));
  // Escape and line feed are both dropped here, so a name cannot break its line in the listing;
  // the image above keeps all six bytes.
  EXPECT_NE(b.console.find("     1. Abcd\n"), std::string::npos);
}

// The mark is set beforehand to show that it is reset even when there is no source to read. Saying
// what is wrong is left to the caller, which gets the status.
TEST(BuildOtvFromPid, MissingSourceCreatesNothingAndPrintsNothing) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  RunState run;
  select(run, 2);
  run.source_invalid = true;
  RecordingConsole console;
  EXPECT_EQ(call_stage(run, console, build_otv_from_pid, "nicht.bin", "tmp.bin"), StageStatus::input_missing);
  EXPECT_FALSE(test::file_exists("tmp.bin"));
  EXPECT_EQ(console.output(), "");
  EXPECT_FALSE(run.source_invalid);
}

TEST(BuildOtvFromPid, UncreatableOutputIsReported) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("src.bin", test::sample_pid().bytes());
  RunState run;
  select(run, 2);
  RecordingConsole console;
  // The folder in the path does not exist, so the file cannot be created. The source is good and
  // no template is supplied, yet neither a listing nor a template warning may appear.
  EXPECT_EQ(call_stage(run, console, build_otv_from_pid, "src.bin", "no/such/folder/tmp.bin"),
            StageStatus::output_not_created);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
}  // namespace brovik
