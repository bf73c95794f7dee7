// SPDX-License-Identifier: GPL-3.0-or-later
// The three check stages of the v7.1 image, with sums computed from the bytes.
#include <gtest/gtest.h>

#include <string>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "run/run_state.h"
#include "support/temp_dir.h"
#include "run/format_check_stages.h"
#include "support/max71_expect.h"

namespace brovik {
namespace {

using imagekit::be16_at;
using imagekit::Bytes;
using imagekit::put_be16_at;
using test::kMax71Size;

// Checks the three stages that finish a v7.1 image: the first stores the word sum in the last
// word, the second adds up the bytes while it copies, and the third stores that sum at offset 10.
// The sums pass from stage to stage in RunState, the image through work files in a temporary
// folder. Both sums start at offset 14, so storing the byte sum does not change what was summed.
// The tests run the whole sequence or one stage alone, with the sums preset where a leftover value
// matters.
class Max71Checks : public ::testing::Test {
 protected:
  Max71Checks() : cwd_(dir_.path()) {}

  // An image of recognisable bytes with a zero WordCheck and ByteCheck slot.
  static Bytes sample_image() {
    Bytes image(kMax71Size);
    // Offset 0 holds 3, offset 14 holds 101, offset 36 holds 255, and offset 37 wraps to 6.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
    put_be16_at(image, 10, 0);
    // The last word is itself part of the word sum, so it must be zero for the sum to cover the
    // data alone.
    put_be16_at(image, kMax71Size - 2, 0);
    return image;
  }

  // Runs all three stages on the image as the chain does and returns "MAX_71.bin".
  Bytes finish(const Bytes& image) {
    // The two work names alternate, because a stage refuses an output that is its own input. The
    // order is fixed: the byte sum covers the last word, so the WordCheck must be stored there
    // first.
    imagekit::write_file("tmp.bin", image);
    EXPECT_EQ(call_stage(run_, console_, max71_word_check, "tmp.bin", "bin.tmp"), StageStatus::ok);
    EXPECT_EQ(call_stage(run_, console_, max71_byte_sum, "bin.tmp", "tmp.bin"), StageStatus::ok);
    EXPECT_EQ(call_stage(run_, console_, max71_byte_check, "tmp.bin", "MAX_71.bin"), StageStatus::ok);
    return imagekit::read_file("MAX_71.bin");
  }

  // The constructor makes cwd_ from the path of dir_, so dir_ must be declared first. Destruction
  // runs the other way round, cwd_ before dir_.
  test::TempDir dir_;
  test::ScopedCwd cwd_;
  RunState run_;
  RecordingConsole console_;
};

TEST_F(Max71Checks, FinishedImageCarriesBothChecksOverTheirRanges) {
  const Bytes image = sample_image();
  const Bytes out = finish(image);
  ASSERT_EQ(out.size(), kMax71Size);
  EXPECT_EQ(out, test::with_checks(image));

  // The same sums, spelled out: words 7..43,580 and bytes 14..87,161.
  std::uint32_t words = 0;
  // Adds up the image before the stages, whose last word is zero; the finished one holds the
  // WordCheck there and would count it in.
  for (std::size_t i = 14; i < kMax71Size; i += 2) words += image[i] * 256u + image[i + 1];
  EXPECT_EQ(be16_at(out, kMax71Size - 2), words % 65536);
  std::uint32_t bytes = 0;
  // Adds up the finished image this time, since the two bytes of the stored WordCheck belong to
  // the byte sum.
  for (std::size_t i = 14; i < kMax71Size; ++i) bytes += out[i];
  EXPECT_EQ(be16_at(out, 10), bytes % 65536);
  EXPECT_EQ(run_.word_sum, words % 65536);
  EXPECT_EQ(run_.byte_sum, bytes % 65536);
  // The third stage prints nothing, so three stages give two lines.
  EXPECT_EQ(console_.output(), "   WordCheck\n   ByteCheck\n");
}

TEST_F(Max71Checks, WordSumAbove65535KeepsItsLowSixteenBits) {
  Bytes image(kMax71Size, 0);
  put_be16_at(image, 14, 0xFFFF);  // word 7
  // 0xFFFF + 0x0002 is 0x10001; the low 16 bits are 0x0001, stored high byte first as 00 01.
  put_be16_at(image, 100, 0x0002);
  imagekit::write_file("tmp.bin", image);
  ASSERT_EQ(call_stage(run_, console_, max71_word_check, "tmp.bin", "bin.tmp"), StageStatus::ok);
  const Bytes out = imagekit::read_file("bin.tmp");
  ASSERT_EQ(out.size(), kMax71Size);
  EXPECT_EQ(out[kMax71Size - 2], 0x00);
  EXPECT_EQ(out[kMax71Size - 1], 0x01);
  EXPECT_EQ(run_.word_sum, 1u);
  EXPECT_TRUE(std::equal(out.begin(), out.end() - 2, image.begin()));
}

TEST_F(Max71Checks, NonzeroLastInputWordIsAddedBeforeItIsReplaced) {
  Bytes image(kMax71Size, 0);
  put_be16_at(image, 14, 0x0010);
  // The old content counts before the sum overwrites it: 0x0010 + 0x0102 = 0x0112.
  put_be16_at(image, kMax71Size - 2, 0x0102);
  imagekit::write_file("tmp.bin", image);
  ASSERT_EQ(call_stage(run_, console_, max71_word_check, "tmp.bin", "bin.tmp"), StageStatus::ok);
  EXPECT_EQ(be16_at(imagekit::read_file("bin.tmp"), kMax71Size - 2), 0x0112);
  EXPECT_EQ(run_.word_sum, 0x0112u);
}

TEST_F(Max71Checks, WordSumLeftByAnEarlierStageDoesNotLeakIn) {
  // The stage must start from zero. The image holds nonzero words just below offset 14, so any
  // result but 0 means a leftover or a wrong start.
  run_.word_sum = 0x12345;
  Bytes image(kMax71Size, 0);
  put_be16_at(image, 0, 0x1234);  // words 0..6 are not summed
  put_be16_at(image, 12, 0x5678);
  imagekit::write_file("tmp.bin", image);
  ASSERT_EQ(call_stage(run_, console_, max71_word_check, "tmp.bin", "bin.tmp"), StageStatus::ok);
  EXPECT_EQ(run_.word_sum, 0u);
  EXPECT_EQ(be16_at(imagekit::read_file("bin.tmp"), kMax71Size - 2), 0);
}

struct HeaderCase {
  std::size_t offset;
  bool changes_checks;
};

class Max71HeaderChange : public Max71Checks, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(Max71HeaderChange, OnlyOffsetsFromFourteenOnEnterTheChecks) {
  const HeaderCase c = GetParam();
  const Bytes base = finish(sample_image());
  Bytes changed_image = sample_image();
  // XOR with a nonzero value is sure to change the byte. At offset 14, 101 becomes 63 and the word
  // sum falls by 38 * 256 = 9728. At offsets 10 and 11 the ByteCheck overwrites the change.
  changed_image[c.offset] ^= 0x5A;
  // The second pass uses the same RunState, so it also relies on the sums of the first not being
  // carried over.
  const Bytes changed = finish(changed_image);
  ASSERT_EQ(changed.size(), kMax71Size);
  const bool word_changed = be16_at(changed, kMax71Size - 2) != be16_at(base, kMax71Size - 2);
  const bool byte_changed = be16_at(changed, 10) != be16_at(base, 10);
  EXPECT_EQ(word_changed, c.changes_checks);
  EXPECT_EQ(byte_changed, c.changes_checks);
  EXPECT_EQ(changed, test::with_checks(changed_image));
}

INSTANTIATE_TEST_SUITE_P(Offsets, Max71HeaderChange,
                         ::testing::Values(HeaderCase{10, false}, HeaderCase{11, false}, HeaderCase{12, false},
                                           HeaderCase{13, false}, HeaderCase{14, true}, HeaderCase{15, true}),
                         [](const ::testing::TestParamInfo<HeaderCase>& param_info) {
                           return "Offset" + std::to_string(param_info.param.offset);
                         });

TEST_F(Max71Checks, ShortInputStillGivesAFullSizeTargetFile) {
  // 1000 bytes end far before the slot of the WordCheck, so the first stage has to lengthen the
  // image to store it.
  Bytes image(1000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i % 97);
  const Bytes out = finish(image);
  ASSERT_EQ(out.size(), kMax71Size);
  EXPECT_EQ(out, test::with_checks(image));
  EXPECT_EQ(imagekit::read_file("tmp.bin").size(), kMax71Size);  // the byte sum copied the padded image
}

TEST_F(Max71Checks, ByteSumCopiesExactlyTheInput) {
  // 17 bytes is an odd length and far below a full image, so padding or copying by words would
  // show. Offsets 14 to 16 hold 15, 16 and 17, which gives 48 in place of the preset 999.
  const Bytes input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  imagekit::write_file("bin.tmp", input);
  run_.byte_sum = 999;
  ASSERT_EQ(call_stage(run_, console_, max71_byte_sum, "bin.tmp", "tmp.bin"), StageStatus::ok);
  EXPECT_EQ(imagekit::read_file("tmp.bin"), input);
  EXPECT_EQ(run_.byte_sum, 15u + 16u + 17u);
  EXPECT_EQ(console_.output(), "   ByteCheck\n");
}

TEST_F(Max71Checks, ByteCheckStoresTheLowSixteenBitsOfTheSumInWordFive) {
  Bytes image(kMax71Size, 0x11);
  imagekit::write_file("tmp.bin", image);
  // The stage takes its sum from RunState and does not add up the bytes again. It also cuts the
  // stored value to 0xABCD, so the report and the file agree.
  run_.byte_sum = 0x0001ABCD;
  ASSERT_EQ(call_stage(run_, console_, max71_byte_check, "tmp.bin", "MAX_71.bin"), StageStatus::ok);
  const Bytes out = imagekit::read_file("MAX_71.bin");
  ASSERT_EQ(out.size(), kMax71Size);
  EXPECT_EQ(out[10], 0xAB);
  EXPECT_EQ(out[11], 0xCD);
  EXPECT_EQ(run_.byte_sum, 0xABCDu);
  image[10] = 0xAB;
  image[11] = 0xCD;
  EXPECT_EQ(out, image);
  EXPECT_EQ(console_.output(), "");
}

TEST_F(Max71Checks, MissingInputLeavesTheSumsAsTheyWere) {
  // With no input, a stage must return before it resets its sum or creates its output.
  run_.word_sum = 0x1111;
  run_.byte_sum = 0x2222;
  EXPECT_EQ(call_stage(run_, console_, max71_word_check, "tmp.bin", "bin.tmp"), StageStatus::input_missing);
  EXPECT_EQ(call_stage(run_, console_, max71_byte_sum, "bin.tmp", "tmp.bin"), StageStatus::input_missing);
  EXPECT_EQ(run_.word_sum, 0x1111u);
  EXPECT_EQ(run_.byte_sum, 0x2222u);
  EXPECT_FALSE(test::file_exists("bin.tmp"));
  EXPECT_FALSE(test::file_exists("tmp.bin"));
}

}  // namespace
}  // namespace brovik
