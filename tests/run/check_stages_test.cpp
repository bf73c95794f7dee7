#include "run/check_stages.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::TempDir;

// A 12-word image counted from 1: sum from word 7, announce at word 10.
WordCheckPlan small_word_plan(bool last_word_counts) {
  WordCheckPlan plan;
  plan.first_number = 1;
  plan.words = 12;
  plan.reset_word = 7;
  plan.announce_word = 10;
  plan.last_word_counts = last_word_counts;
  return plan;
}

TEST(WordCheckStage, SumsWordsFromTheResetWordAndStoresTheSumInTheLastWord) {
  TempDir dir;
  Bytes image(24, 0);
  image[0] = 0xFF;  // words before the reset word do not count
  image[12] = 0x12;
  image[13] = 0x34;
  image[22] = 0x00;  // the old last word
  image[23] = 0x05;
  write_file(dir.file("in"), image);
  for (const bool counts : {false, true}) {
    RunState run;
    run.word_sum = 999;
    RecordingConsole c;
    ASSERT_EQ(word_check_stage(run, c, dir.file("in"), dir.file("out"), small_word_plan(counts)), StageStatus::ok);
    const std::uint16_t expected = counts ? 0x1239 : 0x1234;
    EXPECT_EQ(run.word_sum, expected);
    Bytes out = read_file(dir.file("out"));
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(out[22] * 256 + out[23], expected);
    out[22] = image[22];
    out[23] = image[23];
    EXPECT_EQ(out, image);
    EXPECT_EQ(c.output(), "   WordCheck\n");
  }
}

TEST(WordCheckStage, KeepsOnlyTheLow16BitsAndPadsAShortInputWithZeroWords) {
  TempDir dir;
  // Two words of 0xFFFF in the summed range; the input ends inside the third word.
  Bytes longer(24, 0);
  longer[12] = longer[14] = 0xFF;
  longer[13] = longer[15] = 0xFF;
  write_file(dir.file("in2"), Bytes(longer.begin(), longer.begin() + 17));  // short, odd length
  RunState run;
  RecordingConsole c;
  ASSERT_EQ(word_check_stage(run, c, dir.file("in2"), dir.file("out"), small_word_plan(false)), StageStatus::ok);
  EXPECT_EQ(run.word_sum, 0xFFFEu);  // 0x1FFFE mod 65536
  EXPECT_EQ(read_file(dir.file("out")).size(), 24u);
}

TEST(WordCheckStage, MissingInputLeavesTheSumAndCreatesNothing) {
  TempDir dir;
  RunState run;
  run.word_sum = 77;
  RecordingConsole c;
  EXPECT_EQ(word_check_stage(run, c, dir.file("missing"), dir.file("out"), small_word_plan(false)),
            StageStatus::input_missing);
  EXPECT_EQ(run.word_sum, 77u);
  EXPECT_FALSE(test::file_exists(dir.file("out")));
}

TEST(ByteSumStage, CopiesAFixedLengthOrTheWholeInputAndSumsFromTheResetByte) {
  TempDir dir;
  Bytes image = {1, 2, 3, 4, 5, 6, 7, 8};
  write_file(dir.file("in"), image);
  ByteSumPlan fixed;
  fixed.bytes = 10;
  fixed.reset_byte = 3;  // 1-based: sums bytes 3..10
  fixed.announce_byte = 2;
  RunState run;
  RecordingConsole c;
  ASSERT_EQ(byte_sum_stage(run, c, dir.file("in"), dir.file("out"), fixed), StageStatus::ok);
  EXPECT_EQ(run.byte_sum, 3u + 4 + 5 + 6 + 7 + 8);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
  EXPECT_EQ(c.output(), "   ByteCheck\n");

  ByteSumPlan whole;
  whole.first_number = 0;
  whole.bytes = -1;
  whole.reset_byte = 6;  // 0-based: sums offsets 6 and 7
  whole.announce_byte = 10;  // beyond the input: nothing written
  RecordingConsole c2;
  ASSERT_EQ(byte_sum_stage(run, c2, dir.file("in"), dir.file("out"), whole), StageStatus::ok);
  EXPECT_EQ(run.byte_sum, 15u);
  EXPECT_EQ(read_file(dir.file("out")), image);
  EXPECT_EQ(c2.output(), "");
}

TEST(ByteCheckStage, StoresTheReducedByteSumInTheSlotWord) {
  TempDir dir;
  write_file(dir.file("in"), Bytes(12, 0x11));
  ByteCheckPlan plan;
  plan.words = 7;
  plan.slot_word = 6;
  RunState run;
  run.byte_sum = 0x1ABCD;
  RecordingConsole c;
  ASSERT_EQ(byte_check_stage(run, c, dir.file("in"), dir.file("out"), plan), StageStatus::ok);
  EXPECT_EQ(run.byte_sum, 0xABCDu);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0xAB, 0xCD,
                                               0, 0}));
  plan.first_number = 0;
  plan.slot_word = 5;
  run.byte_sum = 0x0102;
  ASSERT_EQ(byte_check_stage(run, c, dir.file("in"), dir.file("out"), plan), StageStatus::ok);
  EXPECT_EQ(read_file(dir.file("out"))[10], 0x01);
  EXPECT_EQ(read_file(dir.file("out"))[11], 0x02);
}

}  // namespace
}  // namespace brovik
