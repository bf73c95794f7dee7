#include "io/stage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "imagekit/image_file.h"
#include "io/file_ops.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::FaultyFileOps;
using test::file_exists;
using test::FileCall;
using test::list_dir;
using test::TempDir;

// A stage that copies a fixed number of bytes.
StageStatus copy_bytes(const std::string& in, const std::string& out, int count) {
  StageFiles files;
  if (const StageStatus s = files.open(in, out); s != StageStatus::ok) return s;
  for (int i = 0; i < count; ++i) files.out().put(files.in().get());
  return files.close();
}

TEST(StageFiles, MissingInputCreatesNoOutputAndLeavesAnOlderOneAsItWas) {
  TempDir dir;
  write_file(dir.file("out"), {7, 7, 7});
  EXPECT_EQ(copy_bytes(dir.file("missing"), dir.file("out"), 4), StageStatus::input_missing);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{7, 7, 7}));
  EXPECT_EQ(copy_bytes(dir.file("missing"), dir.file("new"), 4), StageStatus::input_missing);
  EXPECT_FALSE(file_exists(dir.file("new")));
}

TEST(StageFiles, OutputThatCannotBeCreatedGivesStatusTwo) {
  TempDir dir;
  write_file(dir.file("in"), {1});
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("no/such/folder"), 4), StageStatus::output_not_created);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.path(), 4), StageStatus::output_not_created);
}

TEST(StageFiles, CopyFromAShorterInputWritesZerosForTheMissingTail) {
  TempDir dir;
  write_file(dir.file("in"), {1, 2, 3});
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 6), StageStatus::ok);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{1, 2, 3, 0, 0, 0}));
}

TEST(StageFiles, FailedWriteDeletesTheIncompleteOutputAndGivesStatusThree) {
  TempDir dir;
  write_file(dir.file("in"), Bytes(10, 1));
  ASSERT_EQ(symlink("/dev/full", dir.file("full").c_str()), 0);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("full"), 10), StageStatus::write_failed);
  EXPECT_FALSE(file_exists(dir.file("full")));
}

TEST(StageFiles, ReopenedInputIsWalkedFromItsStartAgain) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  EXPECT_EQ(files.in().get_be16(), 0x0506);
  EXPECT_EQ(files.in().get(), 0);
  files.reopen_input();
  EXPECT_EQ(files.in().get(), 5);
  EXPECT_EQ(files.close(), StageStatus::ok);
}

TEST(StageFiles, OutputThatIsTheInputItselfIsRefusedAndTheInputKept) {
  TempDir dir;
  write_file(dir.file("tmp.bin"), {1, 2, 3});
  ASSERT_EQ(symlink(dir.file("tmp.bin").c_str(), dir.file("link").c_str()), 0);
  EXPECT_EQ(copy_bytes(dir.file("tmp.bin"), dir.file("tmp.bin"), 3), StageStatus::output_not_created);
  EXPECT_EQ(copy_bytes(dir.file("link"), dir.file("tmp.bin"), 3), StageStatus::output_not_created);
  EXPECT_EQ(read_file(dir.file("tmp.bin")), (Bytes{1, 2, 3}));
}

TEST(StageFiles, FailedReadDeletesTheIncompleteOutputAndGivesStatusFour) {
  TempDir dir;
  write_file(dir.file("in"), Bytes(10, 1));
  write_file(dir.file("out"), {9});
  FaultyFileOps failing(FileCall::read, 1, EIO);
  ScopedFileOps installed(failing);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 10), StageStatus::read_failed);
  EXPECT_FALSE(file_exists(dir.file("out")));
  EXPECT_EQ(read_file(dir.file("in")), Bytes(10, 1));
}

TEST(StageFiles, InputThatShrinksWhileBeingReadGivesStatusFourButAShortInputDoesNot) {
  TempDir dir;
  write_file(dir.file("in"), Bytes(100000, 1));
  {
    FaultyFileOps shrinking = FaultyFileOps::ending_early(2);
    ScopedFileOps installed(shrinking);
    EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 100000), StageStatus::read_failed);
    EXPECT_FALSE(file_exists(dir.file("out")));
  }
  // Reading past the end of a file that keeps its size is no failure.
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 100010), StageStatus::ok);
}

TEST(StageFiles, AFailedReadOfTheFirstWalkStillCountsAfterTheInputIsOpenedAgain) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  FaultyFileOps failing(FileCall::read, 1, EIO);
  ScopedFileOps installed(failing);
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  EXPECT_EQ(files.in().get(), 0);
  files.reopen_input();
  EXPECT_EQ(files.in().get(), 5);  // the second walk reads
  EXPECT_EQ(files.close(), StageStatus::read_failed);
  EXPECT_FALSE(file_exists(dir.file("out")));
}

TEST(StageFiles, InputThatCannotBeOpenedAgainGivesStatusOneAndLeavesNoOutput) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  FaultyFileOps failing(FileCall::open, 3, ENOENT);  // input, output, the input again
  ScopedFileOps installed(failing);
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  files.out().put(files.in().get());
  files.reopen_input();
  EXPECT_EQ(files.in().get(), 0);
  EXPECT_EQ(files.close(), StageStatus::input_missing);
  EXPECT_FALSE(file_exists(dir.file("out")));
}

TEST(StageFiles, AnOutputNameThatCannotBeLookedUpIsNotCreated) {
  TempDir dir;
  write_file(dir.file("in"), {1});
  FaultyFileOps failing(FileCall::stat, 1, EIO);
  ScopedFileOps installed(failing);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 1), StageStatus::output_not_created);
  EXPECT_EQ(failing.failed().path, dir.file("out"));
  EXPECT_FALSE(file_exists(dir.file("out")));
}

// A FIFO, a device: status 1 at once (no wait for a FIFO's writer, no
// endless device), and no output.
TEST(StageFiles, AnInputThatIsNoRegularFileGivesStatusOneAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  write_file(dir.file("out"), {9});
  for (const std::string& input : {dir.file("fifo"), std::string("/dev/zero"), std::string("/dev/urandom")}) {
    EXPECT_EQ(copy_bytes(input, dir.file("out"), 1000), StageStatus::input_missing) << input;
    EXPECT_EQ(copy_bytes(input, dir.file("tmp.bin"), 1000), StageStatus::input_missing) << input;
  }
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{9}));
  EXPECT_EQ(list_dir(dir.path()), "fifo out");
}

// A FIFO put in the input's place between two walks does not make the
// second open wait either.
TEST(StageFiles, AnInputReplacedByAFifoBeforeTheSecondWalkGivesStatusOne) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  files.out().put(files.in().get());
  ASSERT_EQ(unlink(dir.file("in").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("in").c_str(), 0600), 0);
  files.reopen_input();
  EXPECT_EQ(files.in().get(), 0);
  EXPECT_EQ(files.close(), StageStatus::input_missing);
  EXPECT_EQ(list_dir(dir.path()), "in");
}

}  // namespace
}  // namespace brovik
