#include "io/stage.h"

#include <gtest/gtest.h>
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
using test::TempDir;

// A stage that copies a fixed number of bytes.
StageStatus copy_bytes(const std::string& in, const std::string& out, int count) {
  StageFiles files;
  if (const StageStatus s = files.open(in, out); s != StageStatus::ok) return s;
  Bytes bytes(static_cast<std::size_t>(count));
  files.in().read_range(bytes);
  files.out().write_range(bytes);
  return files.close();
}

// The next n bytes of the stage's input, read as one range.
Bytes next_bytes(StageFiles& files, std::size_t n) {
  Bytes b(n, 0xEE);
  files.in().read_range(b);
  return b;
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
  EXPECT_EQ(next_bytes(files, 2), (Bytes{5, 6}));
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});
  files.reopen_input();
  EXPECT_EQ(next_bytes(files, 1), Bytes{5});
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
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});
  files.reopen_input();
  EXPECT_EQ(next_bytes(files, 1), Bytes{5});  // the second walk reads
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
  files.out().write_range(next_bytes(files, 1));
  files.reopen_input();
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});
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

}  // namespace
}  // namespace brovik
