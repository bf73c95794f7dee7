// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of the v7.1 chain, run on images built in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "doubles/recording_console.h"
#include "imagekit/otv_image.h"
#include "run/run_state.h"
#include "support/temp_dir.h"
#include "support/max71_expect.h"
#include "convert/otv_to_v71/max71_structure.h"

namespace brovik {
namespace {

using imagekit::be16_at;
using imagekit::Bytes;
using imagekit::OtvImage;
using imagekit::OtvService;
using imagekit::OtvTransponder;
using test::expected_structure;
using test::kMax71Size;

const std::string kMissingTemplateLine = "   *** Default7.bin fehlt oder ist zu kurz ***\n";
const std::string kFinishedLine = "  Struktur fertig, tmp.bin\n";

// An OTV image with `n` services named "Service <k>", TV and radio in turn.
OtvImage image_with_services(int n) {
  OtvImage image;
  for (int k = 0; k < n; ++k) {
    OtvService s;
    s.type = k % 2 == 0 ? 1 : 2;
    s.name = "Service " + std::to_string(k + 1);
    s.value_a = static_cast<std::uint16_t>(0x1000 + k);
    s.value_b = static_cast<std::uint16_t>(0x2000 + k);
    s.flags = static_cast<std::uint8_t>(k & 0x0F);
    s.number = static_cast<std::uint16_t>(k + 1);
    image.add_service(s);
  }
  return image;
}

class Max71Structure : public ::testing::Test {
 protected:
  Max71Structure() : cwd_(dir_.path()) { imagekit::write_file("Default7.bin", templ_); }

  // Writes the source, runs the stage and keeps what it wrote.
  StageStatus build(const Bytes& source) {
    imagekit::write_file("source.bin", source);
    const StageStatus status = call_stage(run_, console_, build_max71_structure, "source.bin", "tmp.bin");
    output_ = imagekit::read_file("tmp.bin");
    return status;
  }

  // The console after the structure summary.
  std::string listing() const {
    const std::string& out = console_.output();
    const std::string summary = test::structure_summary();
    if (out.compare(0, summary.size(), summary) != 0) return "(no summary) " + out;
    return out.substr(summary.size());
  }

  bool slot_is_zero(int slot) const {
    for (int i = 0; i < 32; ++i)
      if (output_.at(16 + 32 * static_cast<std::size_t>(slot) + i) != 0) return false;
    return true;
  }

  test::TempDir dir_;
  test::ScopedCwd cwd_;
  Bytes templ_ = test::pattern_template();
  RunState run_;
  RecordingConsole console_;
  Bytes output_;
};

TEST_F(Max71Structure, ServiceSlotIsRearrangedAsTheV71LayoutSays) {
  OtvImage image;
  OtvService s;
  s.type = 2;
  s.name = "ABCDEFGHIJKLMNOPQRSTUV";  // 22 bytes
  s.value_a = 0x1122;
  s.value_b = 0x3344;
  s.flags = 0x5A;
  s.number = 0x7788;
  image.add_service(s);
  image.bytes()[16 + 24] = 0xE1;  // +24 and +25 are not used
  image.bytes()[16 + 25] = 0xE2;
  image.bytes()[16 + 30] = 0x66;

  ASSERT_EQ(build(image.bytes()), StageStatus::ok);
  ASSERT_EQ(output_.size(), kMax71Size);
  const Bytes slot(output_.begin() + 16, output_.begin() + 48);
  const Bytes expected = {0x00, 0x00, 0x11, 0x22, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
                          'M',  'N',  'O',  'P',  'Q', 'R', 'S', 'T', 'U', 0x00, 0x00, 0x02, 0x33, 0x44, 0x66, 0x5A};
  EXPECT_EQ(slot, expected);
  EXPECT_TRUE(slot_is_zero(1));
  EXPECT_EQ(output_, expected_structure(image.bytes(), templ_));
}

TEST_F(Max71Structure, TransponderSlotDropsTheLastFourBytesAndInsertsZeroPairs) {
  OtvImage image = image_with_services(1);
  OtvTransponder t;
  t.satellite_code = 2;
  t.onid = 0x1085;
  t.tsid = 0x0437;
  t.frequency = 12187500;
  t.symbol_rate = 27500000;
  t.polarisation = 0x0A;
  image.add_transponder(t);
  image.add_transponder(t);
  Bytes& src = image.bytes();
  for (int i = 0; i < 40; ++i)
    if (src[64016 + i] == 0) src[64016 + i] = static_cast<std::uint8_t>(0xC0 + i);  // every byte recognisable

  ASSERT_EQ(build(src), StageStatus::ok);
  Bytes expected = {src[64016], src[64017], 0x00, 0x00};
  for (int i = 2; i <= 9; ++i) expected.push_back(src[64016 + i]);
  expected.push_back(0x00);
  expected.push_back(0x00);
  for (int i = 10; i <= 35; ++i) expected.push_back(src[64016 + i]);
  const Bytes slot(output_.begin() + 64016, output_.begin() + 64056);
  EXPECT_EQ(slot, expected);
  EXPECT_EQ(be16_at(output_, 64016 + 4), 0x1085);  // original network id
  EXPECT_EQ(be16_at(output_, 64016 + 6), 0x0437);  // transport stream id
  EXPECT_EQ(output_[64056], 2);                     // the second slot follows at once
  EXPECT_EQ(output_, expected_structure(src, templ_));
}

struct ListCase {
  int services;     // records before the first empty one
  int copied;       // slots made from records
  const char* name;
};

class Max71ListLength : public Max71Structure, public ::testing::WithParamInterface<ListCase> {};

TEST_P(Max71ListLength, ZeroSlotsFillTheTableToTwoThousand) {
  const ListCase c = GetParam();
  OtvImage image = image_with_services(c.services);
  OtvTransponder t;
  t.satellite_code = 17;
  image.add_transponder(t);

  ASSERT_EQ(build(image.bytes()), StageStatus::ok);
  ASSERT_EQ(output_.size(), kMax71Size);
  for (int k = 0; k < c.copied; ++k) ASSERT_FALSE(slot_is_zero(k)) << "slot " << k;
  for (int k = c.copied; k < 2000; ++k) ASSERT_TRUE(slot_is_zero(k)) << "slot " << k;
  EXPECT_EQ(output_[64016], 17);  // the transponder table starts at its own offset
  EXPECT_EQ(output_, expected_structure(image.bytes(), templ_));
}

INSTANTIATE_TEST_SUITE_P(Lists, Max71ListLength,
                         ::testing::Values(ListCase{120, 120, "OneHundredTwentyThenEmpty"},
                                           ListCase{1998, 1998, "OneThousandNineHundredNinetyEight"},
                                           ListCase{1999, 1999, "FullList"},
                                           ListCase{2000, 1999, "TwoThousandRecordsKeepOnly1999"}),
                         [](const ::testing::TestParamInfo<ListCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(Max71Structure, ListOfTheFullLengthEndsAfterTheLastRecordLine) {
  ASSERT_EQ(build(image_with_services(2000).bytes()), StageStatus::ok);
  const std::string list = listing();
  EXPECT_NE(list.find("  1999. Service 1999\n"), std::string::npos);
  EXPECT_EQ(list.find("  2000. "), std::string::npos);
}

TEST_F(Max71Structure, AllZeroFirstRecordGivesOnlyZeroSlotsAndOneShortLine) {
  ASSERT_EQ(build(OtvImage().bytes()), StageStatus::ok);
  ASSERT_EQ(output_.size(), kMax71Size);
  for (int k = 0; k < 2000; ++k) ASSERT_TRUE(slot_is_zero(k)) << "slot " << k;
  EXPECT_EQ(listing(), "  1. \n" + kFinishedLine);
}

TEST_F(Max71Structure, ConsoleListsOrdinalsAndTheFirstTwentyNameBytes) {
  OtvImage image;
  OtvService a;
  a.type = 1;
  a.name = "ABCDEFGHIJKLMNOPQRSTUV";
  image.add_service(a);
  OtvService b;
  b.type = 2;
  b.name = "Radio \x01\x1B[2J";  // control bytes never reach the terminal
  image.add_service(b);

  ASSERT_EQ(build(image.bytes()), StageStatus::ok);
  EXPECT_EQ(listing(), "  1. ABCDEFGHIJKLMNOPQRST\n  2. Radio [2J\n  3. \n" + kFinishedLine);
  EXPECT_EQ(std::string(output_.begin() + 16 + 4, output_.begin() + 16 + 25), "ABCDEFGHIJKLMNOPQRSTU");
}

TEST_F(Max71Structure, HeaderIsReplacedAndTheSummaryFollowsAClear) {
  OtvImage image = image_with_services(1);
  Bytes& src = image.bytes();
  // Every header byte but the two the stage tests (offsets 1 and 5).
  for (int i = 0; i < 16; ++i) {
    if (i != 1 && i != 5) src[i] = 0xEE;
  }

  ASSERT_EQ(build(src), StageStatus::ok);
  const Bytes header(output_.begin(), output_.begin() + 16);
  const Bytes expected = {0x12, 0x34, 0x00, 0x01, 0x54, 0x6A, 0x2C, 0x34, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(console_.output().rfind(test::structure_summary(), 0), 0u);
}

TEST_F(Max71Structure, CountBlockHasNineBouquetsAnd29SatellitesWhileTheTallyKeepsTheSource) {
  OtvImage image = image_with_services(3);
  image.set_counts(0x0102, 0x0304, 0x0708, 0x090A, 0x0B0C, 0x0D0E);
  Bytes& src = image.bytes();
  imagekit::put_be16_at(src, 115398, 0x0506);  // the unused count is carried too

  ASSERT_EQ(build(src), StageStatus::ok);
  const Bytes block(output_.begin() + 87130, output_.begin() + 87144);
  const Bytes expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x00, 0x09, 0x00, 0x1D};
  EXPECT_EQ(block, expected);
  EXPECT_EQ(run_.tally.tv_list_count.value(), 0x0102);
  EXPECT_EQ(run_.tally.radio_list_count.value(), 0x0304);
  EXPECT_EQ(run_.tally.transponder_count.value(), 0x0708);
  EXPECT_EQ(run_.tally.service_count.value(), 0x090A);
  EXPECT_EQ(run_.tally.satellite_count.value(), 0x0D0E);
  EXPECT_EQ(run_.tally.bouquet_count.value(), 0);  // not a count of this stage
}

TEST_F(Max71Structure, TrailerFollowsEightZeroBytesWithItsFormatBytesReplaced) {
  OtvImage image = image_with_services(1);
  Bytes& src = image.bytes();
  for (int i = 0; i < 12; ++i) src[115408 + i] = static_cast<std::uint8_t>(0xA0 + i);

  ASSERT_EQ(build(src), StageStatus::ok);
  const Bytes tail(output_.begin() + 87144, output_.end());
  const Bytes expected = {0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0x11, 0x12, 0x20, 0x02, 0xA8, 0xA9};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(console_.output().substr(console_.output().size() - kFinishedLine.size()), kFinishedLine);
}

TEST_F(Max71Structure, TemplateBytesLieAtTheirOffset) {
  ASSERT_EQ(build(image_with_services(5).bytes()), StageStatus::ok);
  EXPECT_EQ(Bytes(output_.begin() + 76016, output_.begin() + 87130), templ_);
}

// A record whose type byte and first name byte disagree.
TEST_F(Max71Structure, RecordOfTypeZeroWithANameContinuesTheListInAFullSlot) {
  OtvImage image = image_with_services(3);
  image.bytes()[16 + 32 * 1 + 2] = 0;  // the second record has type 0 but a name

  ASSERT_EQ(build(image.bytes()), StageStatus::ok);
  ASSERT_EQ(output_.size(), kMax71Size);
  const std::size_t slot1 = 16 + 32;
  EXPECT_EQ(output_[slot1 + 0], 0);
  EXPECT_EQ(output_[slot1 + 1], 0);
  EXPECT_EQ(be16_at(output_, slot1 + 2), 0x1001);
  EXPECT_EQ(output_[slot1 + 4], 'S');
  EXPECT_EQ(output_[slot1 + 27], 0);  // its type
  EXPECT_EQ(be16_at(output_, slot1 + 32 + 2), 0x1002);  // the third slot stays in place
  EXPECT_TRUE(slot_is_zero(3));
  EXPECT_EQ(output_, expected_structure(image.bytes(), templ_));
  EXPECT_EQ(listing(), "  1. Service 1\n  2. Service 2\n  3. Service 3\n  4. \n" + kFinishedLine);
}

TEST_F(Max71Structure, RecordWithATypeButNoNameEndsTheListWithoutStrayBytes) {
  OtvImage image = image_with_services(3);
  Bytes& src = image.bytes();
  for (int i = 3; i < 25; ++i) src[16 + 32 * 1 + i] = 0;  // the second record keeps type 2 and loses its name

  ASSERT_EQ(build(src), StageStatus::ok);
  ASSERT_EQ(output_.size(), kMax71Size);
  EXPECT_FALSE(slot_is_zero(0));
  for (int k = 1; k < 2000; ++k) ASSERT_TRUE(slot_is_zero(k)) << "slot " << k;
  EXPECT_EQ(output_[64016], 0);
  EXPECT_EQ(output_, expected_structure(src, templ_));
  EXPECT_EQ(listing(), "  1. Service 1\n  2. \n" + kFinishedLine);
}

struct TemplateCase {
  long size;  // -1: no template file
  bool warned;
  const char* name;
  bool zeros = false;  // a template of zero bytes, not the pattern
};

class Max71Template : public Max71Structure, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(Max71Template, MissingBytesAreZeroAndAShortOrMissingTemplateIsNamed) {
  const TemplateCase c = GetParam();
  std::remove("Default7.bin");
  Bytes templ;
  if (c.size >= 0) {
    templ = c.zeros ? Bytes(static_cast<std::size_t>(c.size), 0) : test::pattern_template(static_cast<std::size_t>(c.size));
    imagekit::write_file("Default7.bin", templ);
  }

  ASSERT_EQ(build(image_with_services(2).bytes()), StageStatus::ok);
  ASSERT_EQ(output_.size(), kMax71Size);
  EXPECT_EQ(output_, expected_structure(image_with_services(2).bytes(), templ));
  // A block that is zeros, or has zeros for what the template lacks, is
  // said to be so, with what to do.
  const bool zeros = c.warned || c.zeros;
  const std::string tail = (c.warned ? kMissingTemplateLine : std::string()) +
                           (zeros ? std::string(test::kZeroSettingsLines) : std::string()) + kFinishedLine;
  EXPECT_EQ(listing(), "  1. Service 1\n  2. Service 2\n  3. \n" + tail);
}

INSTANTIATE_TEST_SUITE_P(Templates, Max71Template,
                         ::testing::Values(TemplateCase{-1, true, "Missing"}, TemplateCase{0, true, "Empty"},
                                           TemplateCase{100, true, "Short"}, TemplateCase{11113, true, "OneByteShort"},
                                           TemplateCase{11114, false, "Exact"}, TemplateCase{20000, false, "Longer"},
                                           TemplateCase{11114, false, "ExactZeros", true},
                                           TemplateCase{20000, false, "LongerZeros", true}),
                         [](const ::testing::TestParamInfo<TemplateCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A template that exists but cannot be read (a folder of its name) is not
// taken for a missing one: the stage fails after its line.
TEST_F(Max71Structure, TemplateThatIsAFolderFailsTheStage) {
  std::remove("Default7.bin");
  ASSERT_TRUE(std::filesystem::create_directory("Default7.bin"));
  EXPECT_EQ(build(image_with_services(1).bytes()), StageStatus::read_failed);
  EXPECT_FALSE(test::file_exists("tmp.bin"));
  const std::string line = "   *** Default7.bin nicht lesbar ***\n";
  const std::string& out = console_.output();
  ASSERT_GE(out.size(), line.size());
  EXPECT_EQ(out.substr(out.size() - line.size()), line);
  EXPECT_EQ(out.find(kMissingTemplateLine), std::string::npos);
}

struct ShortCase {
  long source_size;
  long output_size;
  bool finished_line;
  const char* name;
};

class Max71ShortSource : public Max71Structure, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(Max71ShortSource, OutputEndsWithTheWalk) {
  const ShortCase c = GetParam();
  OtvImage image = image_with_services(4);
  for (int j = 0; j < 300; ++j) image.add_transponder(OtvTransponder{});
  image.set_counts(1, 2, 3, 4, 5, 6);
  const Bytes full = image.bytes();
  const Bytes source(full.begin(), full.begin() + c.source_size);

  ASSERT_EQ(build(source), StageStatus::ok);
  const Bytes expected = expected_structure(full, templ_);
  ASSERT_EQ(output_.size(), static_cast<std::size_t>(c.output_size));
  EXPECT_TRUE(std::equal(output_.begin(), output_.end(), expected.begin()));
  EXPECT_EQ(console_.output().find(kFinishedLine) != std::string::npos, c.finished_line);
}

// Sources of the later layout's size (115,372 bytes) or more; shorter ones
// are refused.
INSTANTIATE_TEST_SUITE_P(Sources, Max71ShortSource,
                         ::testing::Values(ShortCase{115372, 87130, false, "OfTheLaterLayoutsSizeEndsAfterTheTemplate"},
                                           ShortCase{115418, 87162, false, "WithoutTheLastTwoBytes"},
                                           ShortCase{115419, 87162, true, "WithoutTheLastByte"}),
                         [](const ::testing::TestParamInfo<ShortCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(Max71Structure, ASourceShorterThanTheLaterLayoutIsRefusedBeforeAnythingIsShownOrWritten) {
  OtvImage image = image_with_services(4);
  for (int j = 0; j < 300; ++j) image.add_transponder(OtvTransponder{});
  const Bytes full = image.bytes();
  // Empty, inside the header, ten transponder records, up to the template,
  // one byte short of the later layout.
  for (const long size : {0L, 12L, 64016L + 400, 76016L, 115371L}) {
    run_ = RunState{};
    console_.clear_output();
    ASSERT_EQ(build(Bytes(full.begin(), full.begin() + size)), StageStatus::ok) << size;
    EXPECT_TRUE(test::file_exists("tmp.bin")) << size;
    EXPECT_EQ(output_, Bytes()) << size;
    EXPECT_EQ(console_.output(), "  fehler=6 (File zu kurz)\n") << size;
    EXPECT_TRUE(run_.source_invalid) << size;
  }
}

TEST_F(Max71Structure, LongerSourceUsesOnlyItsStandardLayoutBytes) {
  OtvImage image = image_with_services(2);
  Bytes src = image.bytes();
  src.resize(src.size() + 1000, 0x77);
  ASSERT_EQ(build(src), StageStatus::ok);
  EXPECT_EQ(output_, expected_structure(image.bytes(), templ_));
}

TEST_F(Max71Structure, TheSignatureAndTheLengthByteAreTestedBeforeAnythingIsWritten) {
  struct Case {
    std::uint8_t offset1, offset5;
    const char* console;  // "" for a source that passes
  } cases[] = {
      {0x34, 0xCC, ""},
      {0x00, 0xCC, "  fehler=1\n"},
      {0x34, 0x00, "  fehler=2\n"},
      {0x34, 0x9A, "  fehler=2\n"},  // a PID image's length byte
      {0x34, 0x9C, "  fehler=2\n"},  // the later layout
      {0x34, 0xD4, "  fehler=2\n"},  // the Conax / SX layout
      {0x12, 0x00, "  fehler=1\n"},  // the first test that fails, only
  };
  for (const Case& c : cases) {
    OtvImage image = image_with_services(2);
    image.bytes()[1] = c.offset1;
    image.bytes()[5] = c.offset5;
    run_ = RunState{};
    run_.source_invalid = true;  // set afresh by the stage
    console_.clear_output();
    ASSERT_EQ(build(image.bytes()), StageStatus::ok);
    const bool refused = *c.console != '\0';
    EXPECT_EQ(run_.source_invalid, refused) << c.console;
    if (refused) {
      EXPECT_EQ(console_.output(), c.console);
      EXPECT_EQ(output_, Bytes());
    } else {
      EXPECT_EQ(output_, expected_structure(image.bytes(), templ_));
    }
  }
}

TEST_F(Max71Structure, MissingSourceCreatesNoOutput) {
  EXPECT_EQ(call_stage(run_, console_, build_max71_structure, "nowhere.bin", "tmp.bin"), StageStatus::input_missing);
  EXPECT_FALSE(test::file_exists("tmp.bin"));
  EXPECT_EQ(console_.output(), "");
}

}  // namespace
}  // namespace brovik
