// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/byte_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

#include "imagekit/image_file.h"
#include "io/file_ops.h"
#include "support/changed_files.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::FaultyFileOps;
using test::FileCall;
using test::list_dir;
using test::TempDir;

// The next byte, read as a range of one.
std::uint8_t next_byte(ByteStream& s) {
  // Filled with a value other than zero, so that a zero coming back was put there by read_range
  // and is not just the byte left as it was.
  std::uint8_t b = 0xEE;
  s.read_range(std::span<std::uint8_t>(&b, 1));
  return b;
}

// The next n bytes, read as one range.
Bytes next_bytes(ByteStream& s, std::size_t n) {
  Bytes b(n, 0xEE);
  s.read_range(b);
  return b;
}

// Bytes that differ from their neighbours, so that a byte out of place shows.
Bytes numbered(std::size_t n) {
  Bytes data(n);
  // The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 1, byte 256 is
  // 1792 + 1 + 1 = 1794, stored as 2. A slip of 256 bytes therefore shows.
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 256 + 1);
  return data;
}

// An empty file opens like any other and has the size 0. Only the attempt to read beyond its end
// changes the status, and from then on size() answers -1, so a caller that needs the size has to
// ask before it reads too far.
TEST(ByteStream, OneByteReadOnAnEmptyFileDeliversZeroAndSizeTurnsMinusOne) {
  TempDir dir;
  write_file(dir.file("empty"), {});
  ByteStream s = ByteStream::open_read(dir.file("empty"));
  ASSERT_EQ(s.status(), kStreamOk);
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(next_byte(s), 0);
  EXPECT_EQ(s.status(), kStreamShortRead);
  EXPECT_EQ(s.size(), -1);
}

// (A word that straddles the end of the file reads as 0x0000 in the word
// stages: their tests pin that rule.)
TEST(ByteStream, TwoByteReadWithOneByteLeftDeliversTheByteAndAZeroAndLaterReadsOnlyZeros) {
  TempDir dir;
  write_file(dir.file("f"), {0x11, 0x22, 0x33});
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(next_bytes(s, 2), (Bytes{0x11, 0x22}));
  std::array<std::uint8_t, 2> b = {9, 9};
  // The result counts only bytes that came from the file, here one of two. The 9 in the second
  // place must be overwritten with zero, so a caller that ignores the count still never sees stale
  // memory.
  EXPECT_EQ(s.read_range(b), 1u);
  EXPECT_EQ(b[0], 0x33);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(s.status(), kStreamShortRead);
  EXPECT_EQ(next_byte(s), 0);
  EXPECT_EQ(s.size(), -1);
}

// Walks a file larger than the buffer in pairs and compares each with the data, so a byte lost,
// doubled or swapped where the buffer is refilled is caught at its index.
TEST(ByteStream, ReadsAcrossTheBufferBoundaryInFileOrder) {
  TempDir dir;
  Bytes data(200001);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  write_file(dir.file("big"), data);
  ByteStream s = ByteStream::open_read(dir.file("big"));
  ASSERT_EQ(s.size(), 200001);
  next_byte(s);  // odd start, so that pairs straddle every buffer boundary
  // After the one byte above, 200000 are left, exactly 100000 pairs. The last pair starts at
  // 199999 and ends with the file, so the status is still good after the loop and the next read is
  // the first one beyond the end.
  for (std::size_t i = 1; i + 1 < data.size(); i += 2) {
    std::array<std::uint8_t, 2> pair{};
    ASSERT_EQ(s.read_range(pair), 2u) << i;
    ASSERT_EQ(pair[0] * 256 + pair[1], data[i] * 256 + data[i + 1]) << i;
  }
  EXPECT_EQ(s.status(), kStreamOk);
  EXPECT_EQ(next_byte(s), 0);
}

// A size found by seeking to the end would have to restore the position; the reads before and
// after the query show that the second byte still follows the first.
TEST(ByteStream, SizeDoesNotMoveTheReadPosition) {
  TempDir dir;
  write_file(dir.file("f"), {1, 2, 3});
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(next_byte(s), 1);
  EXPECT_EQ(s.size(), 3);
  EXPECT_EQ(next_byte(s), 2);
}

// Nothing is written through a name that exists: a file, a link to one
// (whose destination stays as it was), a link that leads nowhere.
TEST(ByteStream, CreateMakesANewFileAndRefusesEveryNameThatExists) {
  TempDir dir;
  write_file(dir.file("old"), Bytes(1000, 0xAA));
  ASSERT_EQ(symlink(dir.file("old").c_str(), dir.file("link").c_str()), 0);
  // A plain create would follow this link and make the file "nowhere"; the folder listing below
  // shows that none appeared.
  ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dir.file("dangling").c_str()), 0);
  for (const char* name : {"old", "link", "dangling"}) {
    ByteStream s = ByteStream::create(dir.file(name));
    EXPECT_EQ(s.status(), kStreamOpenFailed) << name;
  }
  EXPECT_EQ(read_file(dir.file("old")), Bytes(1000, 0xAA));
  EXPECT_EQ(list_dir(dir.path()), "dangling link old");
  ByteStream s = ByteStream::create(dir.file("out"));
  s.write_range(Bytes{0x01});
  s.write_range(Bytes{0x02, 0x03});
  EXPECT_TRUE(s.close());
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{1, 2, 3}));
}

// The first stream runs on the real file system and is closed before the fault is installed, so
// the failing fsync is the one of the second stream.
TEST(ByteStream, SyncStoresTheBytesAndAFailedFsyncCountsAsAFailedWrite) {
  TempDir dir;
  {
    ByteStream s = ByteStream::create(dir.file("out"));
    s.write_range(Bytes{7});
    EXPECT_TRUE(s.sync());
    EXPECT_EQ(read_file(dir.file("out")), Bytes{7}) << "flushed before the fsync";
    EXPECT_TRUE(s.close());
  }
  FaultyFileOps failing(FileCall::fsync, 1, EIO);
  ScopedFileOps installed(failing);
  ByteStream s = ByteStream::create(dir.file("second"));
  s.write_range(Bytes{7});
  EXPECT_FALSE(s.sync());
  EXPECT_TRUE(s.write_failed());
  // The close call itself is not made to fail: the earlier failure stays with the stream, so a
  // caller that looks only at the result of close() still learns of it.
  EXPECT_FALSE(s.close());
}

TEST(ByteStream, MissingFileAndFolderDoNotOpenForReading) {
  TempDir dir;
  EXPECT_EQ(ByteStream::open_read(dir.file("missing")).status(), kStreamOpenFailed);
  // The system lets a folder be opened read-only, so this refusal has to come from a look at what
  // kind of file it is.
  EXPECT_EQ(ByteStream::open_read(dir.path()).status(), kStreamOpenFailed);
  EXPECT_EQ(ByteStream::open_read("").status(), kStreamOpenFailed);
  ByteStream failed = ByteStream::open_read(dir.file("missing"));
  // A stream that did not open can still be used without harm to the caller's buffer: reads
  // deliver zeros and the size is -1.
  EXPECT_EQ(next_byte(failed), 0);
  EXPECT_EQ(failed.size(), -1);
}

// A FIFO without a writer would make a plain open wait for ever; a device
// would be read as if it were a file. Neither opens, and at once.
TEST(ByteStream, OnlyARegularFileOpensForReadingAndAFifoDoesNotMakeItWait) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  write_file(dir.file("file"), {1});
  ASSERT_EQ(symlink(dir.file("file").c_str(), dir.file("link").c_str()), 0);
  EXPECT_EQ(ByteStream::open_read(dir.file("fifo")).status(), kStreamOpenFailed);
  EXPECT_EQ(ByteStream::open_read("/dev/zero").status(), kStreamOpenFailed);
  EXPECT_EQ(ByteStream::open_read("/dev/null").status(), kStreamOpenFailed);
  Bytes linked(1);
  EXPECT_EQ(ByteStream::open_read(dir.file("link")).read_range(linked), 1u);  // a link to a file is that file
  EXPECT_EQ(linked, Bytes{1});
}

// The short file bears the first 79 characters of the long name. If the name were cut to that
// length, the first open would find 0x55 instead of failing.
TEST(ByteStream, ALongNameIsUsedWholeNotCutShort) {
  TempDir dir;
  const std::string long_name(100, 'x');
  write_file(dir.file(long_name.substr(0, 79)), {0x55});
  EXPECT_EQ(ByteStream::open_read(dir.file(long_name)).status(), kStreamOpenFailed);
  write_file(dir.file(long_name), {0x66});
  ByteStream s = ByteStream::open_read(dir.file(long_name));
  EXPECT_EQ(next_byte(s), 0x66);
}

// System calls take a name only up to its first NUL, so this one would reach quelle.bin, a
// different file from the one asked for. Both ways of opening have to refuse it before that
// happens.
TEST(ByteStream, ANameHoldingANulByteNamesNoFileInsteadOfTheOneBeforeTheNul) {
  TempDir dir;
  write_file(dir.file("quelle.bin"), {0x55});
  // The NUL is added as a string of one character, because a literal appended as a C string would
  // end at it.
  const std::string cut = dir.file("quelle.bin") + std::string(1, '\0') + "x";
  EXPECT_FALSE(is_whole_file_name(cut));
  EXPECT_TRUE(is_whole_file_name(dir.file("quelle.bin")));
  EXPECT_EQ(ByteStream::open_read(cut).status(), kStreamOpenFailed);
  EXPECT_EQ(ByteStream::create(cut).status(), kStreamOpenFailed);
  EXPECT_EQ(read_file(dir.file("quelle.bin")), Bytes{0x55}) << "the file before the NUL is not emptied";
  EXPECT_EQ(test::list_dir(dir.path()), "quelle.bin");
}

// Creating the file works, since the fault strikes only the first write. The 100000 single bytes
// are more than one buffer holds, so that write comes inside the loop, and the failure is known
// before close() and repeated by it.
TEST(ByteStream, WriteToAFullDiskFailsAtCloseWithShortWriteStatus) {
  TempDir dir;
  FaultyFileOps full(FileCall::write, 1, ENOSPC);
  ScopedFileOps installed(full);
  ByteStream s = ByteStream::create(dir.file("full"));
  ASSERT_EQ(s.status(), kStreamOk);
  for (int i = 0; i < 100000; ++i) s.write_range(Bytes{static_cast<std::uint8_t>(i)});
  EXPECT_TRUE(s.write_failed());  // the first full buffer could not be stored
  EXPECT_EQ(s.status(), kStreamShortWrite);
  EXPECT_FALSE(s.close());
}

// Follows one position through the file: 1 byte, then 69990, leaves it at 69991 of 70000, so the
// last request for 20 bytes gets 9 real ones and 11 zeros.
TEST(ByteStream, ARangeReadDeliversTheRealBytesThenZerosAndSaysHowManyWereReal) {
  TempDir dir;
  const Bytes data = numbered(70000);
  write_file(dir.file("f"), data);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(next_byte(s), data[0]);
  // Across the buffer boundary, in file order.
  Bytes first(69990, 0xEE);
  EXPECT_EQ(s.read_range(first), 69990u);
  EXPECT_EQ(first, Bytes(data.begin() + 1, data.begin() + 69991));
  EXPECT_EQ(s.status(), kStreamOk);
  // Nine bytes left: they come, then zeros, and the stream has failed.
  Bytes rest(20, 0xEE);
  EXPECT_EQ(s.read_range(rest), 9u);
  EXPECT_EQ(Bytes(rest.begin(), rest.begin() + 9), Bytes(data.begin() + 69991, data.end()));
  EXPECT_EQ(Bytes(rest.begin() + 9, rest.end()), Bytes(11, 0));
  EXPECT_EQ(s.status(), kStreamShortRead);
  EXPECT_FALSE(s.read_failed());  // the end of the file is no failure
  EXPECT_EQ(s.size(), -1);
  Bytes after(3, 0xEE);
  // Once the end has been passed, further ranges are still filled with zeros, but none of their
  // bytes counts as real.
  EXPECT_EQ(s.read_range(after), 0u);
  EXPECT_EQ(after, Bytes(3, 0));
}

// Reaching the end is not the same as reading beyond it. The fourth byte leaves the status good
// and the size known; only the request for a fifth turns the stream to a short read.
TEST(ByteStream, ARangeReadThatEndsExactlyAtTheEndOfTheFileKeepsTheStreamSound) {
  TempDir dir;
  write_file(dir.file("f"), {1, 2, 3, 4});
  ByteStream s = ByteStream::open_read(dir.file("f"));
  Bytes all(4);
  EXPECT_EQ(s.read_range(all), 4u);
  EXPECT_EQ(s.status(), kStreamOk);
  EXPECT_EQ(s.size(), 4);
  EXPECT_EQ(next_byte(s), 0);
  EXPECT_EQ(s.status(), kStreamShortRead);
}

// The single byte in front shifts all that follows, so the 70000 bytes neither start on a buffer
// boundary nor fit into one buffer. A range written past the buffer too early would appear out of
// order in the file.
TEST(ByteStream, WrittenRangesAndZerosFollowEachOtherInOrderAcrossTheBuffer) {
  TempDir dir;
  const Bytes data = numbered(100000);
  ByteStream s = ByteStream::create(dir.file("out"));
  s.write_range(Bytes{0x55});
  s.write_range(std::span<const std::uint8_t>(data.data(), 70000));
  s.put_zeros(3);
  s.write_range(std::span<const std::uint8_t>(data.data() + 70000, 30000));
  // Asked before close(), the size already covers everything handed over: 1 + 70000 + 3 + 30000.
  EXPECT_EQ(s.size(), 100004);
  EXPECT_TRUE(s.close());
  Bytes expected = {0x55};
  expected.insert(expected.end(), data.begin(), data.begin() + 70000);
  expected.insert(expected.end(), 3, 0);
  expected.insert(expected.end(), data.begin() + 70000, data.end());
  EXPECT_EQ(read_file(dir.file("out")), expected);
}

// The call counts are the point here: skipping a long stretch must cost one seek, not reads of
// everything in between.
TEST(ByteStream, PassingOverBytesBeyondTheBufferSeeksInsteadOfReadingThem) {
  TempDir dir;
  const Bytes data = numbered(1000000);
  write_file(dir.file("f"), data);
  // Built without a fault, this object only counts the calls.
  FaultyFileOps counting;
  ScopedFileOps installed(counting);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(next_byte(s), data[0]);
  EXPECT_EQ(s.pass_over(10), 10);  // within the buffer
  EXPECT_EQ(next_byte(s), data[11]);
  // The position is 12 after the two single reads and the 10 bytes passed over, so this leads to
  // 900012.
  EXPECT_EQ(s.pass_over(900000), 900000);
  EXPECT_EQ(next_byte(s), data[900012]);
  EXPECT_EQ(counting.count(FileCall::lseek), 1);
  EXPECT_EQ(counting.count(FileCall::read), 2);  // the first buffer and the one after the seek
  EXPECT_EQ(s.status(), kStreamOk);
  // Past the end: what the file has is passed over, then the end of the file.
  EXPECT_EQ(s.pass_over(200000), 1000000 - 900013);
  EXPECT_EQ(s.status(), kStreamShortRead);
  EXPECT_FALSE(s.read_failed());
  EXPECT_EQ(s.pass_over(5), 0);
}

TEST(ByteStream, AFileOfMoreThan2GiBHasItsFullSizeAndItsEndIsReachedBySeeking) {
  TempDir dir;
  // Cut to 32 bits this size would be 10, so a narrow type anywhere in the size or the seek gives
  // a plainly wrong answer.
  const std::int64_t size = (std::int64_t{1} << 32) + 10;  // beyond 32 bits
  {
    const int fd = ::open(dir.file("big").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::uint8_t tail[3] = {0xAB, 0xCD, 0xEF};
    ASSERT_EQ(::pwrite(fd, tail, 3, size - 3), 3);  // all before it is a hole
    ::close(fd);
  }
  ByteStream s = ByteStream::open_read(dir.file("big"));
  EXPECT_EQ(s.size(), size);
  EXPECT_EQ(s.pass_over(size - 3), size - 3);
  std::array<std::uint8_t, 4> last{};
  EXPECT_EQ(s.read_range(last), 3u);
  EXPECT_EQ(last, (std::array<std::uint8_t, 4>{0xAB, 0xCD, 0xEF, 0}));
  EXPECT_FALSE(s.read_failed());
}

// Only the first read call fails. The second range still gets nothing, which shows that the stream
// stays failed and does not try again. The status tells an I/O error from the end of the file,
// although both deliver zeros.
TEST(ByteStream, AReadThatFailsDeliversZerosAndCountsAsAFailedRead) {
  TempDir dir;
  write_file(dir.file("f"), numbered(10));
  FaultyFileOps failing(FileCall::read, 1, EIO);
  ScopedFileOps installed(failing);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(next_bytes(s, 2), Bytes(2, 0));
  EXPECT_EQ(s.status(), kStreamIoError);
  EXPECT_TRUE(s.read_failed());
  Bytes more(4, 0xEE);
  EXPECT_EQ(s.read_range(more), 0u);
  EXPECT_EQ(more, Bytes(4, 0));
}

TEST(ByteStream, AFileThatEndsBeforeTheSizeItHadWhenOpenedCountsAsAFailedRead) {
  TempDir dir;
  // Longer than a source read in one piece: the first buffer comes; then
  // the file ends, 234,464 bytes early.
  write_file(dir.file("f"), numbered(300000));
  FaultyFileOps shrinking = FaultyFileOps::ending_early(2);
  ScopedFileOps installed(shrinking);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  Bytes all(300000);
  EXPECT_EQ(s.read_range(all), 65536u);
  EXPECT_TRUE(s.read_failed());
  EXPECT_NE(s.status(), kStreamOk);
}

// The size of a reading stream is the length the file had when it was
// opened: the file system is not asked again. A failed seek, and a failed
// look-up at the end, count as failed reads.
TEST(ByteStream, AFailedSeekAndAFailedLookUpAtTheEndCountAsFailedReads) {
  TempDir dir;
  write_file(dir.file("f"), numbered(200000));
  {
    FaultyFileOps failing(FileCall::fstat, 2, EIO);  // the first one is the open's
    ScopedFileOps installed(failing);
    ByteStream s = ByteStream::open_read(dir.file("f"));
    EXPECT_EQ(s.size(), 200000);
    EXPECT_FALSE(failing.fired()) << "the size is the one the open saw";
    EXPECT_EQ(next_byte(s), 1);
    EXPECT_FALSE(s.still_as_read());
    EXPECT_TRUE(failing.fired());
    EXPECT_TRUE(s.read_failed());
  }
  {
    FaultyFileOps failing(FileCall::lseek, 1, EIO);
    ScopedFileOps installed(failing);
    ByteStream s = ByteStream::open_read(dir.file("f"));
    EXPECT_LT(s.pass_over(150000), 150000);
    EXPECT_TRUE(s.read_failed());
    EXPECT_EQ(next_byte(s), 0);
  }
}

// A failed close can mean that written data never reached the file, so the output counts as lost.
// Bytes already read are not affected by it, so the input stream reports success.
TEST(ByteStream, AFailedCloseLosesAWrittenFileButNotAReadOne) {
  TempDir dir;
  write_file(dir.file("f"), {1});
  FaultyFileOps failing(FileCall::close, 1, EIO);
  {
    ScopedFileOps installed(failing);
    ByteStream in = ByteStream::open_read(dir.file("f"));
    EXPECT_TRUE(in.close());
    EXPECT_FALSE(in.read_failed());
  }
  // A fresh object, because the first one has already spent its single fault.
  FaultyFileOps failing_again(FileCall::close, 1, EIO);
  ScopedFileOps installed(failing_again);
  ByteStream out = ByteStream::create(dir.file("out"));
  out.write_range(Bytes{1});
  EXPECT_FALSE(out.close());
  EXPECT_TRUE(out.write_failed());
}

// ---- Whether the file still holds what was read ------------------------------

// Reads the stream to its end in pieces of `piece` bytes.
Bytes read_all(ByteStream& s, std::size_t piece) {
  Bytes all;
  Bytes b(piece);
  for (std::size_t n; (n = s.read_range(b)) > 0;) all.insert(all.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
  return all;
}

// What the open saw is what every read goes by: bytes that the file gained
// since are never read, and that it gained them tells that it changed.
TEST(ByteStream, AFileThatGrowsAfterItWasOpenedIsReadToItsOpenedLengthAndCountsAsChanged) {
  TempDir dir;
  const Bytes data = numbered(70000);
  write_file(dir.file("f"), data);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  Bytes more = data;
  more.insert(more.end(), 100, 0x77);
  write_file(dir.file("f"), more);  // the same file, emptied and written longer
  EXPECT_EQ(s.size(), 70000);
  EXPECT_EQ(read_all(s, 4096), data);
  EXPECT_FALSE(s.read_failed()) << "the end of the opened length is the end of the file";
  EXPECT_FALSE(s.still_as_read());
  EXPECT_TRUE(s.read_failed());
}

// A file rewritten in place at the same length while it is read, whose
// modification time is put back or whose file system keeps no finer
// times: the bytes read once more tell, whatever the times say. A file
// left alone, read in two walks, still holds what was read, and each range
// the two walks read alike is read once more only once.
TEST(ByteStream, AFileRewrittenInPlaceIsToldByItsBytesWhateverItsTimesSay) {
  TempDir dir;
  const Bytes data = numbered(150000);
  Bytes other = data;
  other[5] ^= 0xFF;       // in the first buffer, read before the change
  other[100000] ^= 0xFF;  // in the second buffer, read after it
  for (const bool coarse : {false, true}) {
    SCOPED_TRACE(coarse ? "times that do not change" : "modification time put back");
    write_file(dir.file("f"), data);
    test::CoarseTimes frozen;
    test::ForwardingFileOps plain;
    ScopedFileOps installed(coarse ? static_cast<FileOps&>(frozen) : plain);
    {
      ByteStream s = ByteStream::open_read(dir.file("f"));
      EXPECT_EQ(next_bytes(s, 10), Bytes(data.begin(), data.begin() + 10));
      ASSERT_TRUE(test::rewrite_in_place(dir.file("f"), other, true));
      Bytes rest(data.size() - 10);
      EXPECT_EQ(s.read_range(rest), rest.size());
      EXPECT_FALSE(s.read_failed()) << "a mix of two, which no read alone can tell";
      EXPECT_FALSE(s.still_as_read());
      EXPECT_TRUE(s.read_failed());
    }
    write_file(dir.file("f"), data);
    FaultyFileOps counting;
    {
      ScopedFileOps counted(counting);
      ByteStream s = ByteStream::open_read(dir.file("f"));
      EXPECT_EQ(read_all(s, 5000), data);
      ASSERT_TRUE(s.rewind());
      EXPECT_EQ(read_all(s, 3000), data);
      const int reads = counting.count(FileCall::read);
      EXPECT_TRUE(s.still_as_read());
      EXPECT_EQ(counting.count(FileCall::read) - reads, 1) << "read once more in one piece, once for the two walks";
      EXPECT_FALSE(s.read_failed());
    }
  }
}

// Two walks that read the same range differently read a file that changed
// between them, even when it is changed back before the end.
TEST(ByteStream, TwoWalksThatReadARangeDifferentlyReadAChangedFileEvenWhenItIsChangedBack) {
  TempDir dir;
  const Bytes data = numbered(3000);
  Bytes other = data;
  other[0] ^= 1;
  write_file(dir.file("f"), data);
  test::CoarseTimes frozen;
  ScopedFileOps installed(frozen);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(read_all(s, 3000), data);
  ASSERT_TRUE(test::rewrite_in_place(dir.file("f"), other, true));
  ASSERT_TRUE(s.rewind());
  EXPECT_EQ(read_all(s, 3000), other);
  ASSERT_TRUE(test::rewrite_in_place(dir.file("f"), data, true));
  EXPECT_FALSE(s.still_as_read());
}

// A writer that puts two states of a file in turn, each with one write,
// may be caught at the same place twice: once between two reads of a walk
// and once in the middle of the read that checks the walk. A file that the
// check reads in one piece is therefore read in one piece by the walk too,
// so that no gap between two of its reads lets a tear in. Here, after the
// first read the file holds the first state's head and the second state's
// tail (the writer having written the second state and begun the first
// again), and it holds that still when it is checked.
TEST(ByteStream, AFileTornBetweenTwoReadsOfAWalkAsItIsTornWhenCheckedIsNotTakenForWhatItHeld) {
  TempDir dir;
  const Bytes first = numbered(150000);
  Bytes torn = first;
  for (std::size_t i = 70000; i < torn.size(); ++i) torn[i] ^= 0x5A;  // the second state's tail
  write_file(dir.file("f"), first);
  struct TornAfterTheFirstRead : test::ForwardingFileOps {
    std::string path;
    Bytes torn;
    int reads = 0;
    ssize_t read(int fd, void* buf, std::size_t n) override {
      if (++reads == 2) test::rewrite_in_place(path, torn, true);
      return ForwardingFileOps::read(fd, buf, n);
    }
  } tearing;
  tearing.path = dir.file("f");
  tearing.torn = torn;
  ScopedFileOps installed(tearing);
  ByteStream s = ByteStream::open_read(dir.file("f"));
  EXPECT_EQ(read_all(s, 4096), first) << "the walk met the file in one state";
  EXPECT_FALSE(s.still_as_read());
  EXPECT_TRUE(s.read_failed());
}

// The guard changes which object file_ops() returns, so the two are compared by address. When the
// inner block ends, the POSIX one is back and the same file opens.
TEST(FileOps, TheInstalledFileSystemIsUsedWhileItsGuardLivesAndPosixAfterwards) {
  TempDir dir;
  write_file(dir.file("f"), {1});
  {
    FaultyFileOps failing(FileCall::open, 1, EACCES);
    ScopedFileOps installed(failing);
    EXPECT_EQ(&file_ops(), &failing);
    EXPECT_EQ(ByteStream::open_read(dir.file("f")).status(), kStreamOpenFailed);
    EXPECT_TRUE(failing.fired());
    EXPECT_EQ(failing.failed().path, dir.file("f"));
  }
  EXPECT_EQ(&file_ops(), &posix_file_ops());
  EXPECT_EQ(ByteStream::open_read(dir.file("f")).status(), kStreamOk);
}

}  // namespace
}  // namespace brovik
