#include "io/byte_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "imagekit/image_file.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::TempDir;

TEST(ByteStream, OneByteReadOnAnEmptyFileDeliversZeroAndSizeTurnsMinusOne) {
  TempDir dir;
  write_file(dir.file("empty"), {});
  ByteStream s = ByteStream::open_read(dir.file("empty"));
  ASSERT_EQ(s.status(), kStreamOk);
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.get(), 0);
  EXPECT_EQ(s.status(), kStreamShortRead);
  EXPECT_EQ(s.size(), -1);
}

TEST(ByteStream, TwoByteReadWithOneByteLeftDeliversTwoZerosAndLaterReadsToo) {
  TempDir dir;
  write_file(dir.file("f"), {0x11, 0x22, 0x33});
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(s.get_be16(), 0x1122);
  std::uint8_t b[2] = {9, 9};
  s.read(b, 2);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(s.status(), kStreamShortRead);
  EXPECT_EQ(s.get(), 0);
  EXPECT_EQ(s.size(), -1);
}

TEST(ByteStream, ReadsAcrossTheBufferBoundaryInFileOrder) {
  TempDir dir;
  Bytes data(200001);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  write_file(dir.file("big"), data);
  ByteStream s = ByteStream::open_read(dir.file("big"));
  ASSERT_EQ(s.size(), 200001);
  s.get();  // odd start, so that words straddle every buffer boundary
  for (std::size_t i = 1; i + 1 < data.size(); i += 2) {
    ASSERT_EQ(s.get_be16(), data[i] * 256 + data[i + 1]) << i;
  }
  EXPECT_EQ(s.status(), kStreamOk);
  EXPECT_EQ(s.get(), 0);
}

TEST(ByteStream, SizeDoesNotMoveTheReadPosition) {
  TempDir dir;
  write_file(dir.file("f"), {1, 2, 3});
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(s.get(), 1);
  EXPECT_EQ(s.size(), 3);
  EXPECT_EQ(s.get(), 2);
}

TEST(ByteStream, CreateOverAnExistingFileLeavesOnlyTheNewContent) {
  TempDir dir;
  write_file(dir.file("out"), Bytes(1000, 0xAA));
  ByteStream s = ByteStream::create(dir.file("out"));
  s.put(0x01);
  s.put_be16(0x0203);
  EXPECT_TRUE(s.close());
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{1, 2, 3}));
}

TEST(ByteStream, MissingFileAndFolderDoNotOpenForReading) {
  TempDir dir;
  EXPECT_EQ(ByteStream::open_read(dir.file("missing")).status(), kStreamOpenFailed);
  EXPECT_EQ(ByteStream::open_read(dir.path()).status(), kStreamOpenFailed);
  EXPECT_EQ(ByteStream::open_read("").status(), kStreamOpenFailed);
  ByteStream failed = ByteStream::open_read(dir.file("missing"));
  EXPECT_EQ(failed.get(), 0);
  EXPECT_EQ(failed.size(), -1);
}

TEST(ByteStream, ALongNameIsUsedWholeNotCutShort) {
  TempDir dir;
  const std::string long_name(100, 'x');
  write_file(dir.file(long_name.substr(0, 79)), {0x55});
  EXPECT_EQ(ByteStream::open_read(dir.file(long_name)).status(), kStreamOpenFailed);
  write_file(dir.file(long_name), {0x66});
  EXPECT_EQ(ByteStream::open_read(dir.file(long_name)).get(), 0x66);
}

TEST(ByteStream, WriteToAFullDiskFailsAtCloseWithShortWriteStatus) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/full", dir.file("full").c_str()), 0);
  ByteStream s = ByteStream::create(dir.file("full"));
  ASSERT_EQ(s.status(), kStreamOk);
  for (int i = 0; i < 100000; ++i) s.put(static_cast<std::uint8_t>(i));
  EXPECT_TRUE(s.write_failed());  // the first full buffer could not be stored
  EXPECT_EQ(s.status(), kStreamShortWrite);
  EXPECT_FALSE(s.close());
}

}  // namespace
}  // namespace brovik
