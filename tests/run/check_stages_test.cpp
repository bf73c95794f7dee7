// SPDX-License-Identifier: GPL-3.0-or-later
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
  // Counting from 1 puts word n at byte offset 2 * (n - 1): the reset word 7 starts at offset 12
  // and the last word 12 at offset 22.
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
    // A stale sum that must vanish at the reset word; if it were carried along, both expected
    // values would be off by 999.
    run.word_sum = 999;
    RecordingConsole c;
    ASSERT_EQ(call_stage(run, c, Stage{word_check_stage, small_word_plan(counts)}, dir.file("in"), dir.file("out")),
              StageStatus::ok);
    // Word 7 is 0x1234 and words 8 to 11 are zero. The old last word 0x0005 is added only when it
    // counts, giving 0x1239. It is read before the sum replaces it.
    const std::uint16_t expected = counts ? 0x1239 : 0x1234;
    EXPECT_EQ(run.word_sum, expected);
    Bytes out = read_file(dir.file("out"));
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(out[22] * 256 + out[23], expected);
    // Puts the old last word back, so one comparison shows that the other 22 bytes were copied
    // unchanged.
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
  // Offsets 12 to 15 are words 7 and 8, the first two in the sum: 0xFFFF + 0xFFFF = 0x1FFFE, which
  // needs 17 bits.
  longer[12] = longer[14] = 0xFF;
  longer[13] = longer[15] = 0xFF;
  write_file(dir.file("in2"), Bytes(longer.begin(), longer.begin() + 17));  // short, odd length
  RunState run;
  RecordingConsole c;
  ASSERT_EQ(call_stage(run, c, Stage{word_check_stage, small_word_plan(false)}, dir.file("in2"), dir.file("out")),
            StageStatus::ok);
  EXPECT_EQ(run.word_sum, 0xFFFEu);  // 0x1FFFE mod 65536
  // The plan sets the output length, not the input: 17 bytes go in, 12 words or 24 bytes come out.
  EXPECT_EQ(read_file(dir.file("out")).size(), 24u);
}

TEST(WordCheckStage, MissingInputLeavesTheSumAndCreatesNothing) {
  TempDir dir;
  RunState run;
  // With no input the stage must not start, so not even the reset of the sum may happen.
  run.word_sum = 77;
  RecordingConsole c;
  EXPECT_EQ(call_stage(run, c, Stage{word_check_stage, small_word_plan(false)}, dir.file("missing"), dir.file("out")),
            StageStatus::input_missing);
  EXPECT_EQ(run.word_sum, 77u);
  EXPECT_FALSE(test::file_exists(dir.file("out")));
}

TEST(ByteSumStage, CopiesAFixedLengthOrTheWholeInputAndSumsFromTheResetByte) {
  TempDir dir;
  Bytes image = {1, 2, 3, 4, 5, 6, 7, 8};
  write_file(dir.file("in"), image);
  ByteSumPlan fixed;
  // Two bytes more than the input has. They are written as zeros and add nothing to the sum, which
  // is 33.
  fixed.bytes = 10;
  fixed.reset_byte = 3;  // 1-based: sums bytes 3..10
  fixed.announce_byte = 2;
  RunState run;
  RecordingConsole c;
  ASSERT_EQ(call_stage(run, c, Stage{byte_sum_stage, fixed}, dir.file("in"), dir.file("out")), StageStatus::ok);
  EXPECT_EQ(run.byte_sum, 3u + 4 + 5 + 6 + 7 + 8);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
  EXPECT_EQ(c.output(), "   ByteCheck\n");

  ByteSumPlan whole;
  whole.first_number = 0;
  // -1 copies up to the end of the input, whatever its length, without padding.
  whole.bytes = -1;
  whole.reset_byte = 6;  // 0-based: sums offsets 6 and 7
  whole.announce_byte = 10;  // beyond the input: nothing written
  RecordingConsole c2;
  ASSERT_EQ(call_stage(run, c2, Stage{byte_sum_stage, whole}, dir.file("in"), dir.file("out")), StageStatus::ok);
  // 7 + 8. The same run still held 33 from the first call, so this also shows that the sum starts
  // afresh.
  EXPECT_EQ(run.byte_sum, 15u);
  EXPECT_EQ(read_file(dir.file("out")), image);
  EXPECT_EQ(c2.output(), "");
}

TEST(ByteCheckStage, StoresTheReducedByteSumInTheSlotWord) {
  TempDir dir;
  // Twelve bytes are six words; the plan asks for seven, so a zero word follows the slot.
  write_file(dir.file("in"), Bytes(12, 0x11));
  ByteCheckPlan plan;
  plan.words = 7;
  plan.slot_word = 6;
  RunState run;
  run.byte_sum = 0x1ABCD;
  RecordingConsole c;
  ASSERT_EQ(call_stage(run, c, Stage{byte_check_stage, plan}, dir.file("in"), dir.file("out")), StageStatus::ok);
  // 0x1ABCD mod 65536. The reduced value is written back to run as well as into the file.
  EXPECT_EQ(run.byte_sum, 0xABCDu);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0xAB, 0xCD,
                                               0, 0}));
  // Counting from 0, word 5 lies at offset 10, the same place as word 6 counted from 1. The two
  // plans must therefore hit the same bytes.
  plan.first_number = 0;
  plan.slot_word = 5;
  // Two different bytes show the order in the file: high byte first.
  run.byte_sum = 0x0102;
  ASSERT_EQ(call_stage(run, c, Stage{byte_check_stage, plan}, dir.file("in"), dir.file("out")), StageStatus::ok);
  EXPECT_EQ(read_file(dir.file("out"))[10], 0x01);
  EXPECT_EQ(read_file(dir.file("out"))[11], 0x02);
}

// Words of an input as the word stages see them: a word the input ends
// inside, and every word after the end, is 0.
std::uint16_t word_of(const Bytes& input, std::size_t index) {
  const std::size_t at = 2 * index;
  // Both bytes must exist. With 17 bytes, index 8 starts at offset 16, and 17 < 17 fails, so the
  // half word reads as 0.
  return at + 1 < input.size() ? static_cast<std::uint16_t>(input[at] * 256 + input[at + 1]) : 0;
}

Bytes varied(std::size_t n) {
  Bytes b(n);
  // i * 13 alone repeats after 256 bytes, so a buffer written twice or in the wrong place could
  // look right. Adding i / 300 shifts the pattern along the file.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + i / 300);
  return b;
}

TEST(WordCheckStage, WalksAnImageOfManyBuffersWithTheResetAndTheEndOfTheInputAnywhere) {
  // 30,000 words; the input ends inside word 8,193 (1-based) or runs to the
  // end; the reset word lies before, at or after that place.
  for (const std::size_t input_size : {std::size_t{16385}, std::size_t{60000}, std::size_t{40001}}) {
    // With 16,385 bytes, a reset at 8193 or 20000 leaves just zero words to sum, so the result is
    // 0 and the old 12345 must still be cleared. With 40,001 bytes the input ends inside word
    // 20,001, right after the last reset word.
    for (const std::int64_t reset : {7, 8192, 8193, 20000}) {
      TempDir dir;
      const Bytes input = varied(input_size);
      write_file(dir.file("in"), input);
      WordCheckPlan plan;
      plan.first_number = 1;
      plan.words = 30000;
      plan.reset_word = reset;
      plan.announce_word = 25000;
      plan.last_word_counts = true;
      RunState run;
      run.word_sum = 12345;
      RecordingConsole c;
      ASSERT_EQ(call_stage(run, c, Stage{word_check_stage, plan}, dir.file("in"), dir.file("out")), StageStatus::ok);
      // 30,000 words of at most 65,535 stay below 2^32, so reducing once after the loop gives the
      // exact remainder.
      std::uint32_t sum = 0;
      Bytes expected;
      for (std::size_t i = 0; i < 30000; ++i) {
        if (static_cast<std::int64_t>(i + 1) >= reset) sum += word_of(input, i);
        expected.push_back(static_cast<std::uint8_t>(word_of(input, i) >> 8));
        expected.push_back(static_cast<std::uint8_t>(word_of(input, i) & 0xFF));
      }
      sum %= 65536;
      // The last word, index 29,999, starts at offset 59,998. Its old value is already in the sum
      // because last_word_counts is set.
      expected[59998] = static_cast<std::uint8_t>(sum >> 8);
      expected[59999] = static_cast<std::uint8_t>(sum & 0xFF);
      EXPECT_EQ(run.word_sum, sum) << input_size << " " << reset;
      EXPECT_EQ(read_file(dir.file("out")), expected) << input_size << " " << reset;
      EXPECT_EQ(c.output(), "   WordCheck\n");
    }
  }
}

TEST(ByteSumStage, SumsAcrossBuffersFromAResetByteInALaterBuffer) {
  TempDir dir;
  const Bytes input = varied(50001);
  write_file(dir.file("in"), input);
  ByteSumPlan plan;
  plan.first_number = 1;
  plan.bytes = -1;
  plan.reset_byte = 20000;
  plan.announce_byte = 40000;
  RunState run;
  run.byte_sum = 99;
  RecordingConsole c;
  ASSERT_EQ(call_stage(run, c, Stage{byte_sum_stage, plan}, dir.file("in"), dir.file("out")), StageStatus::ok);
  std::uint32_t sum = 0;
  // Byte 20,000 counted from 1 is offset 19,999. The sum is compared unreduced: this stage keeps
  // more than 16 bits, and byte_check_stage does the reduction.
  for (std::size_t i = 19999; i < input.size(); ++i) sum += input[i];
  EXPECT_EQ(run.byte_sum, sum);
  EXPECT_EQ(read_file(dir.file("out")), input);
  EXPECT_EQ(c.output(), "   ByteCheck\n");
}

TEST(ByteCheckStage, TheSlotWordMayLieInAnyBufferAndAStraddlingWordIsZero) {
  TempDir dir;
  const Bytes input = varied(40001);
  write_file(dir.file("in"), input);
  ByteCheckPlan plan;
  plan.first_number = 0;
  // 40,004 bytes of output for 40,001 of input: word 20,000, counted from 0, has one byte left and
  // becomes zero, and so does word 20,001.
  plan.words = 20002;
  plan.slot_word = 17000;
  RunState run;
  run.byte_sum = 0x2BEEF;
  RecordingConsole c;
  ASSERT_EQ(call_stage(run, c, Stage{byte_check_stage, plan}, dir.file("in"), dir.file("out")), StageStatus::ok);
  Bytes expected(input.begin(), input.begin() + 40000);
  expected.insert(expected.end(), 4, 0);  // the word the input ends inside, and one past the end
  // Slot 17,000 counted from 0 is offset 34,000; 0x2BEEF keeps its low 16 bits.
  expected[34000] = 0xBE;
  expected[34001] = 0xEF;
  EXPECT_EQ(read_file(dir.file("out")), expected);
  EXPECT_EQ(run.byte_sum, 0xBEEFu);
}

}  // namespace
}  // namespace brovik
