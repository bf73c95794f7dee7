// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/stage.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "imagekit/image_file.h"
#include "io/file_ops.h"
#include "io/interrupt.h"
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
  FaultyFileOps full(FileCall::write, 1, ENOSPC);
  ScopedFileOps installed(full);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 10), StageStatus::write_failed);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("tmp.bin"), 10), StageStatus::ok) << "one call failed";
  EXPECT_EQ(list_dir(dir.path()), "in tmp.bin") << "no incomplete output, no temporary name";
}

// Every call that writes the target, stores it on the disk or puts it
// under its name may fail; each time the older file of the target's name
// stays byte for byte and no temporary name is left. The call counts are
// those of a stage that writes 100,000 bytes (two buffers): write 1 and 2,
// then fsync 1 of the file, close of the output, the rename.
TEST(StageFiles, AFailureWritingATargetKeepsTheOlderTargetExactlyAndLeavesNoTemporaryFile) {
  struct Case {
    FileCall call;
    int n;
    int error;
  } cases[] = {
      {FileCall::write, 1, ENOSPC}, {FileCall::write, 2, EIO},  {FileCall::fsync, 1, EIO},
      {FileCall::close, 2, EIO},    {FileCall::rename, 1, EIO}, {FileCall::open, 2, EACCES},
      {FileCall::lstat, 1, EIO},    {FileCall::access, 1, EACCES},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in"), Bytes(100000, 3));
    const Bytes older = {'a', 'l', 't'};
    write_file(dir.file("McZap.bin"), older);
    FaultyFileOps failing(c.call, c.n, c.error);
    ScopedFileOps installed(failing);
    const StageStatus status = copy_bytes(dir.file("in"), dir.file("McZap.bin"), 100000);
    SCOPED_TRACE(std::string(test::name_of(c.call)) + " " + std::to_string(c.n));
    EXPECT_TRUE(failing.fired());
    const bool before_creation = c.call == FileCall::open || c.call == FileCall::lstat || c.call == FileCall::access;
    EXPECT_EQ(status, before_creation ? StageStatus::output_not_created : StageStatus::write_failed);
    EXPECT_EQ(read_file(dir.file("McZap.bin")), older);
    EXPECT_EQ(list_dir(dir.path()), "McZap.bin in");
  }
}

TEST(StageFiles, ACompleteTargetReplacesTheOlderOneAndIsStoredOnTheDiskBeforeItGetsTheName) {
  TempDir dir;
  write_file(dir.file("in"), {1, 2, 3});
  write_file(dir.file("McZap.bin"), Bytes(500, 9));
  FaultyFileOps counting;
  ScopedFileOps installed(counting);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("McZap.bin"), 3), StageStatus::ok);
  EXPECT_EQ(read_file(dir.file("McZap.bin")), (Bytes{1, 2, 3}));
  EXPECT_EQ(list_dir(dir.path()), "McZap.bin in");
  EXPECT_EQ(counting.count(FileCall::rename), 1);
  EXPECT_EQ(counting.count(FileCall::fsync), 2) << "the file, then its folder";
}

// vfat and network shares cannot fsync a folder or keep permission bits:
// that is no failure.
TEST(StageFiles, AFolderThatCannotBeSyncedOrBitsThatCannotBeKeptAreNoFailure) {
  for (const FileCall call : {FileCall::fchmod, FileCall::fsync}) {
    TempDir dir;
    write_file(dir.file("in"), {1, 2, 3});
    write_file(dir.file("McZap.bin"), {9});
    FaultyFileOps failing(call, call == FileCall::fsync ? 2 : 1, call == FileCall::fsync ? EINVAL : EPERM);
    ScopedFileOps installed(failing);
    EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("McZap.bin"), 3), StageStatus::ok) << test::name_of(call);
    EXPECT_TRUE(failing.fired());
    EXPECT_EQ(read_file(dir.file("McZap.bin")), (Bytes{1, 2, 3}));
    EXPECT_EQ(list_dir(dir.path()), "McZap.bin in");
  }
}

TEST(StageFiles, AnExistingTargetKeepsItsPermissionBitsAndANewOneGetsTheUsualMode) {
  TempDir dir;
  write_file(dir.file("in"), {1});
  write_file(dir.file("kept.bin"), {9});
  ASSERT_EQ(chmod(dir.file("kept.bin").c_str(), 0604), 0);
  const mode_t umask_now = umask(022);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("kept.bin"), 1), StageStatus::ok);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("new.bin"), 1), StageStatus::ok);
  umask(umask_now);
  struct stat kept {}, fresh {};
  ASSERT_EQ(stat(dir.file("kept.bin").c_str(), &kept), 0);
  ASSERT_EQ(stat(dir.file("new.bin").c_str(), &fresh), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0604u);
  EXPECT_EQ(fresh.st_mode & 07777, 0644u);
}

// A link of the target's name is replaced by the new file; a link, a FIFO
// or a hard link of a work file's name is removed and the file created
// anew. What they led to is never touched.
TEST(StageFiles, NoOutputIsWrittenThroughALinkAFifoOrAHardLinkOfItsName) {
  TempDir dir, elsewhere;
  write_file(dir.file("in"), {1, 2, 3});
  const Bytes precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
  write_file(elsewhere.file("precious.txt"), precious);
  ASSERT_EQ(symlink(elsewhere.file("precious.txt").c_str(), dir.file("McZap.bin").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.file("precious.txt").c_str(), dir.file("tmp.bin").c_str()), 0);
  ASSERT_EQ(link(elsewhere.file("precious.txt").c_str(), dir.file("bin.tmp").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("fifo.bin").c_str(), 0600), 0);
  for (const char* name : {"McZap.bin", "tmp.bin", "bin.tmp", "fifo.bin"}) {
    EXPECT_EQ(copy_bytes(dir.file("in"), dir.file(name), 3), StageStatus::ok) << name;
    struct stat st {};
    ASSERT_EQ(lstat(dir.file(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_nlink, 1u) << name;
    EXPECT_EQ(read_file(dir.file(name)), (Bytes{1, 2, 3})) << name;
  }
  EXPECT_EQ(read_file(elsewhere.file("precious.txt")), precious);
  EXPECT_EQ(list_dir(elsewhere.path()), "precious.txt");
  EXPECT_EQ(list_dir(dir.path()), "McZap.bin bin.tmp fifo.bin in tmp.bin");
}

// Names are judged as they are: a folder, or a link to one, is not
// replaced; a work file that cannot be removed is not created.
TEST(StageFiles, AFolderOfTheOutputsNameOrAWorkFileThatCannotBeRemovedGivesStatusTwo) {
  TempDir dir;
  write_file(dir.file("in"), {1});
  ASSERT_EQ(mkdir(dir.file("McZap.bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("tmp.bin").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.file("McZap.bin").c_str(), dir.file("link.bin").c_str()), 0);
  for (const char* name : {"McZap.bin", "tmp.bin", "link.bin"}) {
    EXPECT_EQ(copy_bytes(dir.file("in"), dir.file(name), 1), StageStatus::output_not_created) << name;
  }
  write_file(dir.file("bin.tmp"), {4});
  FaultyFileOps failing(FileCall::unlink, 1, EACCES);
  ScopedFileOps installed(failing);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("bin.tmp"), 1), StageStatus::output_not_created);
  EXPECT_EQ(read_file(dir.file("bin.tmp")), Bytes{4});
  EXPECT_EQ(list_dir(dir.path()), "McZap.bin bin.tmp in link.bin tmp.bin");
}

// A work file is the program's own: an old one is removed whatever its
// permission bits; only a target the user may not write is kept.
TEST(StageFiles, AnOldWorkFileIsReplacedEvenWhereTheUserMayNotWriteIt) {
  TempDir dir;
  write_file(dir.file("in"), {1});
  write_file(dir.file("tmp.bin"), {7});
  ASSERT_EQ(chmod(dir.file("tmp.bin").c_str(), 0444), 0);
  FaultyFileOps refusing(FileCall::access, 1, EACCES);
  ScopedFileOps installed(refusing);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("tmp.bin"), 1), StageStatus::ok);
  EXPECT_FALSE(refusing.fired()) << "not asked for a work file";
  EXPECT_EQ(read_file(dir.file("tmp.bin")), Bytes{1});
  write_file(dir.file("kept.bin"), {7});
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("kept.bin"), 1), StageStatus::output_not_created);
  EXPECT_EQ(read_file(dir.file("kept.bin")), Bytes{7});
}

// Another file under the temporary name (a run of another process that
// had the same id) is not taken over.
TEST(StageFiles, ATemporaryNameThatIsTakenIsLeftAloneAndTheNextOneUsed) {
  TempDir dir;
  write_file(dir.file("in"), {1});
  const std::string taken = dir.file("McZap.bin") + "." + std::to_string(getpid()) + ".tmp";
  write_file(taken, {6, 6});
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("McZap.bin"), 1), StageStatus::ok);
  EXPECT_EQ(read_file(dir.file("McZap.bin")), Bytes{1});
  EXPECT_EQ(read_file(taken), (Bytes{6, 6}));
}

TEST(StageFiles, RewoundInputIsWalkedFromItsStartAgain) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  EXPECT_EQ(next_bytes(files, 2), (Bytes{5, 6}));
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});
  files.rewind_input();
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

TEST(StageFiles, FailedReadGivesStatusFourAndLeavesAnOlderOutputAsItWas) {
  TempDir dir;
  write_file(dir.file("in"), Bytes(10, 1));
  write_file(dir.file("out"), {9});
  FaultyFileOps failing(FileCall::read, 1, EIO);
  ScopedFileOps installed(failing);
  EXPECT_EQ(copy_bytes(dir.file("in"), dir.file("out"), 10), StageStatus::read_failed);
  EXPECT_EQ(read_file(dir.file("out")), (Bytes{9}));
  EXPECT_EQ(list_dir(dir.path()), "in out") << "no incomplete output";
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

TEST(StageFiles, AFailedReadOfTheFirstWalkStillCountsAfterTheRewind) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  FaultyFileOps failing(FileCall::read, 1, EIO);
  ScopedFileOps installed(failing);
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});
  files.rewind_input();
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});  // the stream stays failed
  EXPECT_EQ(files.close(), StageStatus::read_failed);
  EXPECT_FALSE(file_exists(dir.file("out")));
}

TEST(StageFiles, ARewindThatFailsGivesStatusFourAndLeavesNoOutput) {
  TempDir dir;
  write_file(dir.file("in"), {5, 6});
  FaultyFileOps failing(FileCall::lseek, 1, EIO);
  ScopedFileOps installed(failing);
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
  files.out().write_range(next_bytes(files, 1));
  files.rewind_input();
  EXPECT_EQ(next_bytes(files, 1), Bytes{0});
  EXPECT_EQ(files.close(), StageStatus::read_failed);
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

// Another file put in the input's place between two walks (a FIFO, a file
// renamed over it) is not read: the second walk reads the file the first
// one read. That file lost its name meanwhile, which its change time
// tells: the stage gives status 4 and writes nothing.
TEST(StageFiles, AnInputReplacedBeforeTheSecondWalkIsNotReadAndFailsTheStage) {
  for (const bool fifo : {true, false}) {
    TempDir dir;
    write_file(dir.file("in"), {5, 6});
    write_file(dir.file("other"), {7, 8});
    StageFiles files;
    ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
    files.out().write_range(next_bytes(files, 2));
    if (fifo) {
      ASSERT_EQ(unlink(dir.file("in").c_str()), 0);
      ASSERT_EQ(mkfifo(dir.file("in").c_str(), 0600), 0);
    } else {
      ASSERT_EQ(rename(dir.file("other").c_str(), dir.file("in").c_str()), 0);
    }
    files.rewind_input();
    EXPECT_EQ(next_bytes(files, 2), (Bytes{5, 6})) << "the first file, not the FIFO or the other";
    EXPECT_EQ(files.close(), StageStatus::read_failed) << fifo;
    EXPECT_FALSE(file_exists(dir.file("out"))) << fifo;
  }
}

// The same file rewritten in place between the walks (its length or its
// modification time changed) would give a mix of two: status 4.
TEST(StageFiles, AnInputRewrittenInPlaceWhileTheStageReadsItGivesStatusFour) {
  for (const bool same_size : {true, false}) {
    TempDir dir;
    write_file(dir.file("in"), {5, 6});
    write_file(dir.file("out"), {9});
    StageFiles files;
    ASSERT_EQ(files.open(dir.file("in"), dir.file("out")), StageStatus::ok);
    files.out().write_range(next_bytes(files, 2));
    // An older modification time, so that the change shows whatever the clock's grain.
    write_file(dir.file("in"), same_size ? Bytes{7, 8} : Bytes{7, 8, 9});
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("in").c_str(), times, 0), 0);
    files.rewind_input();
    files.out().write_range(next_bytes(files, 2));
    EXPECT_EQ(files.close(), StageStatus::read_failed) << same_size;
    EXPECT_EQ(read_file(dir.file("out")), Bytes{9}) << "the older output as it was";
  }
}

// The files a stage creates are this run's own until handed over: a work
// file until it is deleted, a target's temporary name until the rename.
TEST(StageFiles, TheFilesAStageCreatesAreOwnedUntilTheyAreHandedOver) {
  TempDir dir;
  write_file(dir.file("in"), {1, 2});
  StageFiles work, target;
  ASSERT_EQ(work.open(dir.file("in"), dir.file("tmp.bin")), StageStatus::ok);
  EXPECT_TRUE(is_own_file(dir.file("tmp.bin")));
  ASSERT_EQ(target.open(dir.file("in"), dir.file("McZap.bin")), StageStatus::ok);
  const std::string temporary = dir.file("McZap.bin") + "." + std::to_string(getpid()) + ".tmp";
  EXPECT_TRUE(file_exists(temporary));
  EXPECT_TRUE(is_own_file(temporary));
  EXPECT_FALSE(is_own_file(dir.file("McZap.bin")));
  EXPECT_EQ(target.close(), StageStatus::ok);
  EXPECT_FALSE(is_own_file(temporary)) << "renamed to the target's name";
  EXPECT_EQ(work.close(), StageStatus::ok);
  EXPECT_TRUE(is_own_file(dir.file("tmp.bin"))) << "the run's work file until it is removed";
  remove_own_files();
  EXPECT_EQ(list_dir(dir.path()), "McZap.bin in");
}

// An interrupt noted while a stage runs: its streams read and write
// nothing more, and its output is deleted; an older target stays.
TEST(StageFiles, AStageInterruptedWhileItRunsLeavesItsOutputUnwritten) {
  TempDir dir;
  write_file(dir.file("in"), Bytes(300000, 5));  // read in buffers, not in one piece
  write_file(dir.file("McZap.bin"), {8, 8});
  StageFiles files;
  ASSERT_EQ(files.open(dir.file("in"), dir.file("McZap.bin")), StageStatus::ok);
  Bytes part(1000);
  files.in().read_range(part);
  files.out().write_range(part);
  note_interrupt(SIGTERM);
  Bytes rest(100000);
  EXPECT_LT(files.in().read_range(rest), rest.size()) << "only what the buffer held";
  files.out().write_range(rest);
  EXPECT_TRUE(files.in().read_failed());
  EXPECT_TRUE(files.out().write_failed());
  EXPECT_EQ(ByteStream::open_read(dir.file("in")).status(), kStreamOpenFailed) << "nothing is opened any more";
  EXPECT_EQ(files.close(), StageStatus::read_failed);
  clear_interrupt();
  EXPECT_EQ(read_file(dir.file("McZap.bin")), (Bytes{8, 8}));
  EXPECT_EQ(list_dir(dir.path()), "McZap.bin in");
}

}  // namespace
}  // namespace brovik
