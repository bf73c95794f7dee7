// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV target a chain describes from the run's selections: sizes and
// ranges pinned with the literal numbers of the three layouts.
#include "run/otv_target_description.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace brovik {
namespace {

using otv::Producer;

// The cases below fill this by position, so the order of the fields matters: {4, 0, 1, 1} is
// target code 4 and layout revision 1.
struct Selection {
  std::uint8_t target_code, model_variant, layout_rev, ca_variant;
};

OtvTarget described(Selection s, Producer producer) {
  RunState run;
  run.target_code = s.target_code;
  run.model_variant = s.model_variant;
  run.layout_rev = s.layout_rev;
  run.ca_variant = s.ca_variant;
  // Starts from a fresh RunState, so the result depends on nothing but the four selections and the
  // producer.
  describe_otv_target(run, producer);
  return run.otv_target;
}

// What is chosen, then what the description must hold. The last two numbers count 16-bit words:
// 57710, 57686 and 57714 words are 115420, 115372 and 115428 bytes. In the rows below,
// `length_low` equals the low byte of the image's length less 16: 115420 - 16 = 0x1C2CC gives
// 0xCC.
struct Case {
  const char* name;
  Selection selection;
  Producer producer;
  int menu_number;
  const char* file;
  std::uint8_t length_low, model, f1, f2, f3;
  int padding, insert, cut_offset, cut_size;
  bool numbered;
  int image_words, file_words;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OtvTargetDescription : public ::testing::TestWithParam<Case> {};

TEST_P(OtvTargetDescription, HoldsTheRowsBytesAndItsLayoutsSizesAndRanges) {
  const Case& c = GetParam();
  const OtvTarget t = described(c.selection, c.producer);
  EXPECT_EQ(t.menu_number, c.menu_number);
  EXPECT_EQ(std::string(t.file), c.file);
  EXPECT_EQ(t.length_low, c.length_low);
  EXPECT_EQ(t.model, c.model);
  EXPECT_EQ(t.format_f1, c.f1);
  EXPECT_EQ(t.format_f2, c.f2);
  EXPECT_EQ(t.format_f3, c.f3);
  EXPECT_EQ(t.trailer_padding, c.padding);
  EXPECT_EQ(t.insert_size, c.insert);
  EXPECT_EQ(t.cut_offset, c.cut_offset);
  EXPECT_EQ(t.cut_size, c.cut_size);
  EXPECT_EQ(t.numbered_services, c.numbered);
  EXPECT_EQ(t.image_words, c.image_words);
  EXPECT_EQ(t.file_words, c.file_words);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OtvTargetDescription,
    ::testing::Values(
        Case{"McZapFromPid", {3, 0, 0, 1}, Producer::pid_builder, 3, "McZap.bin", 0xCC, 0x01, 0x03, 0x07, 0x00, 0, 0,
             0, 0, false, 57710, 57710},
        Case{"Matrix70wRetargeted", {4, 0, 1, 1}, Producer::otv_reader, 8, "Matrix70w.bin", 0x9C, 0x34, 0x24, 0x09,
             0x02, 0, 0, 115344, 48, false, 57686, 57710},
        Case{"Matrix69FromPidInTheLaterLayout", {4, 0, 1, 1}, Producer::pid_builder, 8, "Matrix69.bin", 0x9C, 0x37,
             0x24, 0x09, 0x02, 0, 0, 115344, 48, false, 57686, 57710},
        Case{"CwWithFakeOnids", {2, 3, 1, 1}, Producer::fake_onid_reader, 13, "Matrix35CW.bin", 0x9C, 0x37, 0x03,
             0x07, 0x00, 0, 0, 115344, 48, false, 57686, 57710},
        Case{"ConaxRetargeted", {60, 0, 0, 0}, Producer::otv_reader, 6, "Conax.bin", 0xD4, 0x37, 0x09, 0x07, 0x01, 8,
             32, 115299, 32, true, 57714, 57714},
        Case{"Gsx2MbRetargeted", {60, 0, 0, 2}, Producer::otv_reader, 11, "GSX_2MB.bin", 0xD4, 0x01, 0x13, 0x11, 0x01,
             8, 32, 115299, 32, true, 57714, 57714},
        Case{"Gsx4MbFromPid", {60, 0, 0, 4}, Producer::pid_builder, 12, "GSX_4MB.bin", 0xD4, 0x37, 0x09, 0x07, 0x01, 8,
             0, 0, 0, false, 57714, 57714},
        // Target code 60 typed in place of a row: the Conax bytes, no file, the standard body.
        Case{"Code60TypedRetargeted", {60, 0, 0, 1}, Producer::otv_reader, 0, "", 0xD4, 0x37, 0x09, 0x07, 0x01, 8, 0,
             0, 0, false, 57714, 57714},
        Case{"Code60TypedFromPid", {60, 0, 0, 1}, Producer::pid_builder, 0, "", 0xD4, 0x37, 0x09, 0x07, 0x01, 8, 0, 0,
             0, false, 57714, 57714}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OtvTargetDescription, ProducerWithoutAnImageForTheRowLeavesNoFileAndNoLength) {
  // The selection of ConaxRetargeted with another producer: the row is still found, but there is
  // nothing to write. The zero lengths tell this apart from a typed code 60, which has no file
  // name either but keeps its 57714 words.
  const OtvTarget t = described({60, 0, 0, 0}, Producer::fake_onid_reader);
  EXPECT_EQ(t.menu_number, 6);
  EXPECT_TRUE(t.file.empty());
  EXPECT_EQ(t.image_words, 0);
  EXPECT_EQ(t.file_words, 0);
}

TEST(OtvTargetDescription, ReplacesAnEarlierDescription) {
  RunState run;
  run.target_code = 60;
  run.ca_variant = 0;
  // This first description sets the insert to 32, the padding to 8 and numbered services to true,
  // as in ConaxRetargeted. The second call on the same run must clear all three, or a standard
  // image would be laid out with Conax values.
  describe_otv_target(run, Producer::otv_reader);
  run.target_code = 3;
  run.ca_variant = 1;
  describe_otv_target(run, Producer::otv_reader);
  EXPECT_EQ(run.otv_target.insert_size, 0);
  EXPECT_EQ(run.otv_target.trailer_padding, 0);
  EXPECT_FALSE(run.otv_target.numbered_services);
  EXPECT_EQ(run.otv_target.file, "McZap.bin");
}

}  // namespace
}  // namespace brovik
