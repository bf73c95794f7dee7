// SPDX-License-Identifier: GPL-3.0-or-later
// The three stages that finish an OTV image: WordCheck, byte sum, ByteCheck.
#include "run/format_check_stages.h"

#include <gtest/gtest.h>

#include <ostream>

#include <numeric>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"
#include "run/chain.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;

// A row of the target menu, as typed.
struct Target {
  // The row number as typed at the menu, not a target code; 60, typed in place of a row, is tried
  // as well.
  std::uint8_t typed;
};

// What one stage leaves behind: its status, the bytes of its output file and the text it showed.
// The sums are not here, they stay in the RunState the caller passed in.
struct StageRun {
  StageStatus status;
  Bytes out;
  std::string console;
};

// Runs one stage, for the form of the run's target as the chain does, on
// `input` in a fresh folder.
StageRun run(Stage (*stage)(otv::Form), RunState& state, const Bytes& input) {
  test::TempDir dir;
  imagekit::write_file(dir.file("in.bin"), input);
  RecordingConsole console;
  StageRun r;
  // The stage is built for the form held in `state.target`, so `state` has to come from
  // state_for(), which fills the target in. The same `state` can go through several calls, and
  // this is how a sum reaches the next stage.
  r.status = call_stage(state, console, stage(state.target.image.form), dir.file("in.bin"), dir.file("out.bin"));
  r.out = imagekit::read_file(dir.file("out.bin"));
  r.console = console.output();
  return r;
}

// The typed row, and the target the chain takes for it before its first
// stage.
RunState state_for(Target t) {
  RunState s;
  s.target_row = t.typed;
  // take_target() works from the row, so the row must be set first.
  take_target(s, Chain::pid_to_otv);
  return s;
}

// A recognisable image: byte i is (i * 7 + 3) mod 256.
Bytes pattern(std::size_t size) {
  Bytes b(size);
  // 7 is odd, so any 256 neighbouring bytes all differ and a copy shifted by a few bytes cannot
  // pass for the right one. Bytes 0, 1 and 37 are 3, 10 and 6 (262 mod 256).
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
  return b;
}

// Sums computed here from the bytes, as the box computes them.
std::uint32_t words_sum(const Bytes& b, std::size_t first_offset, std::size_t end_offset) {
  std::uint32_t sum = 0;
  // Words are big-endian: 0x12 0x34 counts as 0x1234. `end_offset` is exclusive, and `i + 1` keeps
  // the second byte of a word inside the range. Should the 32-bit sum wrap, the result still
  // holds, as 2^32 is a multiple of 65536.
  for (std::size_t i = first_offset; i + 1 < end_offset; i += 2) sum += b[i] * 256u + b[i + 1];
  return sum % 65536;
}
std::uint32_t bytes_sum(const Bytes& b, std::size_t first_offset, std::size_t end_offset) {
  return std::accumulate(b.begin() + static_cast<std::ptrdiff_t>(first_offset),
                         b.begin() + static_cast<std::ptrdiff_t>(end_offset), 0u) %
         65536;
}

struct LengthCase {
  const char* name;
  Target target;
  // Length of the image proper, which the first two stages write. It differs from `target_bytes`
  // only in the later layout: 115372 against 115420.
  std::size_t image_bytes;   // WordCheck and byte sum
  std::size_t target_bytes;  // ByteCheck
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class OtvCheckLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(OtvCheckLengths, WordCheckCopiesTheLayoutLengthAndStoresTheSumInTheLastWord) {
  const LengthCase& c = GetParam();
  RunState s = state_for(c.target);
  const Bytes in = pattern(c.image_bytes + 100);  // longer than the layout: the excess is dropped
  const StageRun r = run(otv_word_check, s, in);
  ASSERT_EQ(r.status, StageStatus::ok);
  ASSERT_EQ(r.out.size(), c.image_bytes);
  // The last two bytes are left out of the comparison because the stage puts the sum there.
  EXPECT_TRUE(std::equal(r.out.begin(), r.out.end() - 2, in.begin()));
  // The range stops before the last word, which holds the result. With 115420 bytes the words at
  // offsets 12 to 115416 count and the sum goes to 115418.
  const std::uint32_t expected = words_sum(in, 12, c.image_bytes - 2);
  EXPECT_EQ(imagekit::be16_at(r.out, c.image_bytes - 2), expected);
  EXPECT_EQ(s.word_sum, expected);
  EXPECT_EQ(r.console, "   WordCheck\n");
}

TEST_P(OtvCheckLengths, ByteSumCopiesTheLayoutLengthAndSumsFromOffsetFifteen) {
  const LengthCase& c = GetParam();
  RunState s = state_for(c.target);
  const Bytes in = pattern(c.image_bytes + 100);
  const StageRun r = run(otv_byte_sum, s, in);
  ASSERT_EQ(r.status, StageStatus::ok);
  EXPECT_EQ(r.out, Bytes(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(c.image_bytes)));
  // Only the low 16 bits are compared: the sum may still be wider here, and the ByteCheck stage
  // cuts it down.
  EXPECT_EQ(s.byte_sum % 65536, bytes_sum(in, 15, c.image_bytes));
  // The heading "ByteCheck" comes from the summing stage; the stage that stores the check shows
  // nothing.
  EXPECT_EQ(r.console, "   ByteCheck\n");
}

TEST_P(OtvCheckLengths, ByteCheckWritesTheTargetLengthWithTheCheckAtOffsetTen) {
  const LengthCase& c = GetParam();
  RunState s = state_for(c.target);
  // Wider than 16 bits on purpose: 0xAB and 0xCD must land at offsets 10 and 11, and the run must
  // be left with 0xABCD.
  s.byte_sum = 0x0001ABCD;
  const Bytes in = pattern(c.image_bytes);
  const StageRun r = run(otv_byte_check, s, in);
  ASSERT_EQ(r.status, StageStatus::ok);
  ASSERT_EQ(r.out.size(), c.target_bytes);
  EXPECT_EQ(r.out[10], 0xAB);
  EXPECT_EQ(r.out[11], 0xCD);
  EXPECT_EQ(s.byte_sum, 0xABCDu);
  Bytes expected = in;
  // For the later layout this adds 115420 - 115372 = 48 zero bytes; for the others the length
  // stays as it is.
  expected.resize(c.target_bytes, 0);  // an image of the later layout ends in zero bytes
  expected[10] = 0xAB;
  expected[11] = 0xCD;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.console, "");
}

// The later layout is the one whose image is shorter than its file. Code 60, typed directly, must
// give the same lengths as row 6.
INSTANTIATE_TEST_SUITE_P(
    Layouts, OtvCheckLengths,
    ::testing::Values(LengthCase{"Standard", {2}, 115420, 115420}, LengthCase{"McZap", {3}, 115420, 115420},
                      LengthCase{"Later", {8}, 115372, 115420}, LengthCase{"LaterJstv", {10}, 115372, 115420},
                      LengthCase{"Conax", {6}, 115428, 115428}, LengthCase{"Code60Typed", {60}, 115428, 115428}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(OtvWordCheck, OldContentOfTheLastWordDoesNotCount) {
  RunState s = state_for({2});
  Bytes in(115420, 0);
  in[12] = 0x12;
  in[13] = 0x34;
  // If the old 0xFFFF counted, the sum would be 0x1234 + 0xFFFF = 0x11233 and 0x1233 would be
  // stored.
  in[115418] = 0xFF;
  in[115419] = 0xFF;
  const StageRun r = run(otv_word_check, s, in);
  EXPECT_EQ(r.out[115418], 0x12);
  EXPECT_EQ(r.out[115419], 0x34);
}

TEST(OtvWordCheck, AllZeroImageGivesZero) {
  RunState s = state_for({2});
  // A leftover from an earlier run: the stage must replace it, not add to it.
  s.word_sum = 0x7777;
  const StageRun r = run(otv_word_check, s, Bytes(115420, 0));
  EXPECT_EQ(s.word_sum, 0u);
  EXPECT_EQ(r.out, Bytes(115420, 0));
}

TEST(OtvWordCheck, HeaderWordsOneToSixDoNotCountButWordSevenDoes) {
  Bytes in(115420, 0);
  RunState a = state_for({2});
  run(otv_word_check, a, in);
  for (std::size_t i = 0; i < 12; ++i) in[i] = 0xEE;
  RunState b = state_for({2});
  run(otv_word_check, b, in);
  EXPECT_EQ(a.word_sum, b.word_sum);
  // An even offset is the high byte of its word, so this 1 adds 0x0100.
  in[14] = 0x01;
  RunState c = state_for({2});
  run(otv_word_check, c, in);
  EXPECT_EQ(c.word_sum, 0x0100u);
}

TEST(OtvWordCheck, SumAboveSixteenBitsKeepsItsLowBits) {
  RunState s = state_for({2});
  Bytes in(115420, 0);
  imagekit::put_be16_at(in, 12, 0xFFFF);
  imagekit::put_be16_at(in, 14, 0xABCE);  // 0xFFFF + 0xABCE = 0x0001ABCD
  const StageRun r = run(otv_word_check, s, in);
  EXPECT_EQ(imagekit::be16_at(r.out, 115418), 0xABCD);
  EXPECT_EQ(s.word_sum, 0xABCDu);
}

TEST(OtvWordCheck, StandardImageFinishedWithTheLaterLayoutLosesItsEnd) {
  imagekit::OtvImage image;
  image.set_counts(1, 2, 3, 4, 0, 27);
  // Row 8 takes 115372 bytes, so everything from there on is dropped, and the sum replaces what
  // the image held at 115370.
  RunState s = state_for({8});
  const StageRun r = run(otv_word_check, s, image.bytes());
  ASSERT_EQ(r.out.size(), 115372u);
  EXPECT_EQ(imagekit::be16_at(r.out, 115370), words_sum(image.bytes(), 12, 115370));
}

TEST(OtvWordCheck, ShortInputIsFilledWithZeroWords) {
  RunState s = state_for({2});
  Bytes in(100, 0);
  // High byte of the word at offset 20, hence 0x0100. The words after the 100 bytes of input count
  // as zero.
  in[20] = 0x01;
  const StageRun r = run(otv_word_check, s, in);
  ASSERT_EQ(r.out.size(), 115420u);
  EXPECT_EQ(imagekit::be16_at(r.out, 115418), 0x0100);
}

TEST(OtvWordCheck, MissingInputKeepsTheEarlierSum) {
  test::TempDir dir;
  RunState s = state_for({2});
  s.word_sum = 0x4242;
  RecordingConsole console;
  // Called directly, since run() always writes an input file first.
  EXPECT_EQ(call_stage(s, console, otv_word_check(otv::Form::standard), dir.file("none"), dir.file("out.bin")),
            StageStatus::input_missing);
  EXPECT_EQ(s.word_sum, 0x4242u);
  EXPECT_FALSE(test::file_exists(dir.file("out.bin")));
}

TEST(OtvByteSum, BytesBeforeOffsetFifteenDoNotCountButTheWordCheckDoes) {
  Bytes in(115420, 0);
  RunState a = state_for({2});
  run(otv_byte_sum, a, in);
  EXPECT_EQ(a.byte_sum, 0u);
  for (std::size_t i = 0; i < 15; ++i) in[i] = 0xEE;
  RunState b = state_for({2});
  run(otv_byte_sum, b, in);
  EXPECT_EQ(b.byte_sum, 0u);
  // Unlike the WordCheck, the byte sum takes in the last word: 0x12 + 0x34 + 0x01 = 0x47. The
  // WordCheck therefore has to be stored before the bytes are summed.
  in[115418] = 0x12;
  in[115419] = 0x34;
  in[15] = 0x01;
  RunState c = state_for({2});
  run(otv_byte_sum, c, in);
  EXPECT_EQ(c.byte_sum, 0x12u + 0x34u + 0x01u);
}

TEST(OtvByteCheck, FailedByteSumLeavesTheEarlierSumToBeStored) {
  test::TempDir dir;
  RunState s = state_for({2});
  s.byte_sum = 0x00012345;
  RecordingConsole console;
  // The missing input makes this stage fail without touching 0x12345, so the ByteCheck below
  // stores the low 16 bits of that, 0x2345.
  EXPECT_EQ(call_stage(s, console, otv_byte_sum(otv::Form::standard), dir.file("none"), dir.file("tmp.bin")),
            StageStatus::input_missing);
  const StageRun r = run(otv_byte_check, s, Bytes(115420, 0));
  EXPECT_EQ(imagekit::be16_at(r.out, 10), 0x2345);
}

TEST(OtvChecks, WordCheckFirstAndByteCheckSecondLeaveBothValid) {
  // One row for each of the three lengths: standard, later and Conax.
  for (const Target t : {Target{2}, Target{8}, Target{6}}) {
    imagekit::OtvImage image;
    image.add_service({1, "Das Erste", 1, 2, 0, 0});
    image.add_transponder({});
    image.set_counts_from_tables();
    Bytes in = image.bytes();
    in.resize(t.typed == 6 ? 115428 : 115420, 0);
    RunState s = state_for(t);
    // Each stage reads the output of the one before, and the order matters. The byte sum covers
    // the stored WordCheck, so that comes first. The ByteCheck goes to offsets 10 and 11, before
    // both summed ranges (from 12 and from 15), so storing it last spoils neither.
    const StageRun w = run(otv_word_check, s, in);
    const StageRun b = run(otv_byte_sum, s, w.out);
    const StageRun f = run(otv_byte_check, s, b.out);
    // The WordCheck ends the image, not the file: for row 8 it sits at 115370, ahead of the 48
    // filling bytes. Those are zero, so the byte check can be taken over the whole file.
    const std::size_t size = t.typed == 6 ? 115428 : t.typed == 8 ? 115372 : 115420;
    EXPECT_EQ(imagekit::be16_at(f.out, size - 2), imagekit::otv_word_check_of(f.out, size)) << int(t.typed);
    EXPECT_EQ(imagekit::be16_at(f.out, 10), imagekit::otv_byte_check_of(f.out, f.out.size())) << int(t.typed);
    EXPECT_EQ(s.word_sum, imagekit::be16_at(f.out, size - 2));
    EXPECT_EQ(s.byte_sum, imagekit::be16_at(f.out, 10));
  }
}

}  // namespace
}  // namespace brovik
