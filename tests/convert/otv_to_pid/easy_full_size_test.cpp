// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_pid/easy_full_size.h"

#include <gtest/gtest.h>

#include "imagekit/image_file.h"
#include "support/stage_fixture.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::run_on;
using test::slice;
using test::StageResult;

constexpr std::size_t kSize = 112042;

TEST(CopyWithTransponderCount, PadsAShortImageToFullSizeWithTheCountInTheHeader) {
  Bytes image(9000, 0x5A);
  RunState run;
  run.tally.transponder_count = {0x01, 0x2C};
  const StageResult r = run_on(copy_with_transponder_count, image, run);
  ASSERT_EQ(r.status, StageStatus::ok);
  ASSERT_EQ(r.output.size(), kSize);
  EXPECT_EQ(slice(r.output, 0, 18), Bytes(18, 0x5A));
  EXPECT_EQ(slice(r.output, 18, 2), (Bytes{0x01, 0x2C}));
  EXPECT_EQ(slice(r.output, 20, 9000 - 20), Bytes(9000 - 20, 0x5A));
  EXPECT_EQ(slice(r.output, 9000, kSize - 9000), Bytes(kSize - 9000, 0));
  EXPECT_EQ(r.console, "");
}

TEST(CopyWithTransponderCount, CutsALongerImageToFullSize) {
  Bytes image(kSize + 100, 0x11);
  RunState run;
  const StageResult r = run_on(copy_with_transponder_count, image, run);
  ASSERT_EQ(r.output.size(), kSize);
  EXPECT_EQ(slice(r.output, 18, 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(r.output.back(), 0x11);
}

TEST(CopyWithTransponderCount, MissingInputCreatesNoOutput) {
  test::TempDir dir;
  RunState run;
  RecordingConsole console;
  EXPECT_EQ(call_stage(run, console, copy_with_transponder_count, dir.file("tmp.bin"), dir.file("bin.tmp")),
            StageStatus::input_missing);
  EXPECT_FALSE(test::file_exists(dir.file("bin.tmp")));
}

}  // namespace
}  // namespace brovik
