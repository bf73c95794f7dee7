// SPDX-License-Identifier: GPL-3.0-or-later
// A source of more than 2 GiB: sizes and positions are 64-bit, and the
// tail that the re-targeting reader only passes over is never read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/main_flow.h"
#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::ScopedCwd;
using test::TempDir;

// 2^31 + 4,096 bytes.
constexpr std::int64_t kLargeSize = (std::int64_t{1} << 31) + 4096;

// Writes the source and makes it `size` bytes long; what lies beyond the
// written bytes is a hole of zeros that takes no room on the disk.
void write_sparse(const std::string& path, const Bytes& head, std::int64_t size) {
  ASSERT_TRUE(imagekit::write_file(path, head));
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

struct Outcome {
  int exit_code = -1;
  std::string console;
  Bytes target;
  std::string files;
};

Outcome retarget_to_matrix65(const std::string& dir) {
  ScopedCwd cwd(dir);
  RunState run;
  RecordingConsole console("1\n2\nsource.bin\n");
  Outcome o;
  o.exit_code = run_brovik(run, console);
  o.console = console.output();
  o.target = imagekit::read_file("Matrix65.bin");
  o.files = test::list_dir(".");
  return o;
}

TEST(LargeSource, ARetargetingSourceOfMoreThan2GiBRunsToItsNormalEndLikeTheSameSourceWithAShortTail) {
  const Bytes head = imagekit::long_otv_source();  // 1.2 MB, the marker byte set
  TempDir large, small;
  write_sparse(large.file("source.bin"), head, kLargeSize);
  ASSERT_TRUE(imagekit::write_file(small.file("source.bin"), head));

  const Outcome big = retarget_to_matrix65(large.path());
  const Outcome reference = retarget_to_matrix65(small.path());

  EXPECT_EQ(big.exit_code, kExitOk);
  ASSERT_GE(big.console.size(), 11u);
  EXPECT_EQ(big.console.substr(big.console.size() - 11), "        end");
  EXPECT_EQ(big.console, reference.console);
  // Four stages, each "bin OK", and no failed check.
  std::size_t ok_lines = 0;
  for (std::size_t at = 0; (at = reference.console.find("   bin OK\n", at)) != std::string::npos; ++at) ++ok_lines;
  EXPECT_EQ(ok_lines, 4u);
  EXPECT_EQ(reference.console.find("ehler"), std::string::npos);
  ASSERT_EQ(big.target.size(), 115420u);
  EXPECT_EQ(big.target, reference.target);
  EXPECT_EQ(big.files, "Matrix65.bin source.bin");
}

}  // namespace
}  // namespace brovik
