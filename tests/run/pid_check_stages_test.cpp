// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/format_check_stages.h"

#include <gtest/gtest.h>

#include "imagekit/image_file.h"
#include "support/stage_fixture.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::run_on;
using test::slice;
using test::StageResult;

// The WordCheck takes the last two bytes, at offset 112040.
constexpr std::size_t kSize = 112042;

// Runs the WordCheck, the byte sum and the ByteCheck one after another, as
// the chain does, and returns the finished image.
Bytes finish(const Bytes& image, RunState& run, std::string* console = nullptr) {
  // `run` carries the sums between the stages, and each stage reads the output of the one before.
  // The byte sum includes the WordCheck at the end of the image, so the WordCheck must be stored
  // first; the ByteCheck at offset 10 lies outside both sums.
  const StageResult w = run_on(easy_word_check, image, run);
  const StageResult s = run_on(easy_byte_sum, w.output, run);
  const StageResult b = run_on(easy_byte_check, s.output, run);
  if (console != nullptr) *console = w.console + s.console + b.console;
  return b.output;
}

// For tests that look only at the bytes: the sums are dropped with the local RunState.
Bytes finish(const Bytes& image) {
  RunState run;
  return finish(image, run);
}

TEST(EasyChecks, AllZeroImageGetsZeroChecks) {
  RunState run;
  const Bytes out = finish(Bytes(kSize, 0), run);
  EXPECT_EQ(out, Bytes(kSize, 0));
  EXPECT_EQ(run.word_sum, 0u);
  EXPECT_EQ(run.byte_sum, 0u);
}

TEST(EasyChecks, SingleWordAtOffset12GivesWordCheckAndByteCheck) {
  Bytes image(kSize, 0);
  image[12] = 0x12;
  image[13] = 0x34;
  RunState run;
  std::string console;
  const Bytes out = finish(image, run, &console);
  ASSERT_EQ(out.size(), kSize);
  EXPECT_EQ(slice(out, 112040, 2), (Bytes{0x12, 0x34}));
  // Offset 12 is outside the ByteCheck: 0x34 + 0x12 + 0x34.
  EXPECT_EQ(slice(out, 10, 2), (Bytes{0x00, 0x7A}));
  EXPECT_EQ(run.word_sum, 0x1234u);
  EXPECT_EQ(run.byte_sum, 0x7Au);
  EXPECT_EQ(console, "   WordCheck\n   ByteCheck\n");
}

TEST(EasyChecks, LastWordEntersTheWordCheckWithItsOldValue) {
  Bytes image(kSize, 0);
  image[12] = 0x00;
  image[13] = 0x01;
  image[112040] = 0x00;
  // Here the old last word is part of the sum, 1 + 5 = 6, whereas the OTV WordCheck leaves it out.
  // Finishing an image that already holds its WordCheck would therefore change it.
  image[112041] = 0x05;
  const Bytes out = finish(image);
  EXPECT_EQ(slice(out, 112040, 2), (Bytes{0x00, 0x06}));
}

TEST(EasyChecks, ByteSumOf70000GivesByteCheck1170) {
  Bytes image(kSize, 0);
  // 274 * 255 + 130 = 70,000 at offsets from 13 on.
  for (std::size_t k = 0; k < 274; ++k) image[13 + k] = 0xFF;
  image[13 + 274] = 130;
  image[12] = 0xEE;  // not summed
  RunState run;
  const StageResult s = run_on(easy_byte_sum, image, run);
  EXPECT_EQ(s.console, "   ByteCheck\n");
  // The WordCheck stage is left out, so the last word stays zero and adds nothing. 70,000 - 65,536
  // = 4,464, which is 0x1170.
  const StageResult b = run_on(easy_byte_check, s.output, run);
  EXPECT_EQ(slice(b.output, 10, 2), (Bytes{0x11, 0x70}));
  EXPECT_EQ(run.byte_sum, 0x1170u);
}

// An image with content in every region, for comparing checks.
Bytes busy_image() {
  Bytes image(kSize);
  // `k * 7` alone would repeat every 256 bytes; `k / 251` moves the pattern on, so that regions
  // differ. Byte 251 is 1757 + 1 = 1758, stored as 222.
  for (std::size_t k = 0; k < kSize; ++k) image[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
  return image;
}

TEST(EasyChecks, ChecksMatchTheSumsOfTheFinishedImage) {
  Bytes image = busy_image();
  // The stage adds the old last word to its sum, while the loop below stops before it; the two
  // agree only when it starts as zero.
  image[112040] = 0;  // as the first stages leave it
  image[112041] = 0;
  const Bytes out = finish(image);
  std::uint32_t words = 0;
  for (std::size_t k = 12; k < 112040; k += 2) words += out[k] * 256u + out[k + 1];
  EXPECT_EQ(out[112040] * 256u + out[112041], words % 65536);
  std::uint32_t bytes = 0;
  // Runs to the very end, so the stored WordCheck is counted too.
  for (std::size_t k = 13; k < kSize; ++k) bytes += out[k];
  EXPECT_EQ(out[10] * 256u + out[11], bytes % 65536);
  // Everything else is copied unchanged.
  EXPECT_EQ(slice(out, 0, 10), slice(image, 0, 10));
  EXPECT_EQ(slice(out, 12, 112040 - 12), slice(image, 12, 112040 - 12));
}

TEST(EasyChecks, Offsets0To11ChangeNeitherCheckButOffset12ChangesBoth) {
  const Bytes base = finish(busy_image());
  Bytes head = busy_image();
  // Bytes 10 and 11 change as well, but the ByteCheck overwrites them, so the comparison sees only
  // what was computed.
  for (std::size_t k = 0; k < 12; ++k) head[k] ^= 0x5A;
  const Bytes with_head = finish(head);
  EXPECT_EQ(slice(with_head, 10, 2), slice(base, 10, 2));
  EXPECT_EQ(slice(with_head, 112040, 2), slice(base, 112040, 2));

  Bytes twelve = busy_image();
  // Byte 12 is not in the byte sum itself. Flipping its lowest bit moves the word sum by 256,
  // which changes the high byte of the stored WordCheck, and through that the ByteCheck.
  twelve[12] ^= 0x01;
  const Bytes with_twelve = finish(twelve);
  EXPECT_NE(slice(with_twelve, 10, 2), slice(base, 10, 2));
  EXPECT_NE(slice(with_twelve, 112040, 2), slice(base, 112040, 2));
}

TEST(EasyChecks, ShortInputStillGivesAFullSizeImage) {
  RunState run;
  for (auto stage : {easy_word_check, easy_byte_sum, easy_byte_check}) {
    // Each stage gets its own 100 bytes rather than the output of the one before, so each has to
    // fill up to the full size by itself.
    const StageResult r = run_on(stage, Bytes(100, 1), run);
    EXPECT_EQ(r.status, StageStatus::ok);
    EXPECT_EQ(r.output.size(), kSize);
  }
}

}  // namespace
}  // namespace brovik
