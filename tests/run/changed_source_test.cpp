// SPDX-License-Identifier: GPL-3.0-or-later
// A source, or a work file, changed under a run by another program, through
// the file-operations seam, for every chain: rewritten in place at the same
// length with its modification time put back; the same on a file system
// whose times do not change; emptied and written again while it is read,
// as a copy tool does; and a work file swapped between two stages for a
// file of the same length that got the same inode number. A run that ends
// with exit status 0 has the target a run alone gives; these runs all fail,
// and an older target stays.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "app/main_flow.h"
#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/changed_files.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::ScopedCwd;
using test::TempDir;

struct ChangedChain {
  const char* name;
  const char* typed;
  Bytes (*source)();
  const char* target;
};

void PrintTo(const ChangedChain& c, std::ostream* os) { *os << c.name; }

Bytes otv() { return imagekit::stress_otv_image(40, 12); }
Bytes pid() { return imagekit::stress_pid_image(40, 12); }
Bytes dbox() { return imagekit::stress_dbox_list(40); }

const ChangedChain kChains[] = {
    {"PidToMcZap", "2\n3\nquelle.bin\n", pid, "McZap.bin"},
    {"OtvToEasy", "1\n1\nquelle.bin\n", otv, "Easy.bin"},
    {"Retarget", "1\n3\nquelle.bin\n", otv, "McZap.bin"},
    {"FakeOnid", "3\n3\nquelle.bin\n", otv, "McZap.bin"},
    {"V71", "1\n14\nquelle.bin\n", otv, "MAX_71.bin"},
    // Last: the one chain without work files.
    {"Dbox", "6\n2\nquelle.bin\n", dbox, "tmp.dvb"},
};

// The same length, other bytes all through: in every record's name.
Bytes other_than(Bytes b) {
  for (std::size_t i = 40; i < b.size(); i += 64) b[i] = static_cast<std::uint8_t>(b[i] ^ 0x21);
  return b;
}

const Bytes kOlder = {'a', 'l', 't'};
const char* const kReadError = "   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***";

// Runs an action once, at the first call on the source's descriptor after
// its first read returned: between two reads, or before the seek back for a
// second walk.
template <typename Base>
class AfterTheFirstRead final : public Base {
 public:
  explicit AfterTheFirstRead(std::function<void()> action) : action_(std::move(action)) {}
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = Base::open(path, flags, mode);
    if (std::string(path) == "quelle.bin" && fd >= 0) fd_ = fd;
    return fd;
  }
  ssize_t read(int fd, void* buf, std::size_t n) override {
    before(fd);
    const ssize_t r = Base::read(fd, buf, n);
    if (fd == fd_ && r > 0 && !read_) read_ = true;
    return r;
  }
  off_t lseek(int fd, off_t offset, int whence) override {
    before(fd);
    return Base::lseek(fd, offset, whence);
  }
  int fstat(int fd, struct stat* st) override {
    before(fd);
    return Base::fstat(fd, st);
  }
  bool fired() const { return !action_; }

 private:
  void before(int fd) {
    if (fd == fd_ && read_ && action_) std::exchange(action_, nullptr)();
  }
  std::function<void()> action_;
  int fd_ = -1;
  bool read_ = false;
};

// A copy tool writing the source again and again (open with O_TRUNC, one
// write), as the run meets it: just emptied when the run opens it, whole
// again when the run asks its size next, emptied again before the run's
// second read, and empty at the end; on a file system whose times do not
// change.
class CopyTool final : public test::CoarseTimes {
 public:
  explicit CopyTool(Bytes whole) : whole_(std::move(whole)) {}
  int open(const char* path, int flags, mode_t mode) override {
    const bool source = std::string(path) == "quelle.bin" && (flags & O_ACCMODE) == O_RDONLY && fd_ < 0;
    if (source) empty(path);
    const int fd = CoarseTimes::open(path, flags, mode);
    if (source) fd_ = fd;
    return fd;
  }
  int fstat(int fd, struct stat* st) override {
    if (fd == fd_ && ++fstats_ == 2 && reads_ == 0) write_file("quelle.bin", whole_);
    return CoarseTimes::fstat(fd, st);
  }
  ssize_t read(int fd, void* buf, std::size_t n) override {
    if (fd == fd_ && ++reads_ == 2) empty("quelle.bin");
    return CoarseTimes::read(fd, buf, n);
  }
  int close(int fd) override {
    if (fd == fd_) fd_ = -2;  // the run's later opens of the name are not the copy tool's business
    return CoarseTimes::close(fd);
  }

 private:
  static void empty(const char* path) { EXPECT_EQ(::truncate(path, 0), 0); }
  Bytes whole_;
  int fd_ = -1;
  int fstats_ = 0;
  int reads_ = 0;
};

// Another program replaces tmp.bin right before the stage after the first
// opens it: the old file is deleted and a file of the same length made,
// which the file system gives the inode number the deleted one had (ext4
// does so for a file made right after a deletion: here the seam reports it).
class SwappedWorkFile final : public test::ForwardingFileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    if (!swapped_ && std::string(path) == "tmp.bin" && (flags & O_ACCMODE) == O_RDONLY) {
      swapped_ = true;
      struct stat st {};
      ::stat(path, &st);
      old_inode_ = st.st_ino;
      Bytes foreign = read_file(path);
      foreign[1000] ^= 0x5A;
      foreign_ = foreign;
      ::unlink(path);
      write_file(path, foreign);
      ::stat(path, &st);
      new_inode_ = st.st_ino;
    }
    return posix().open(path, flags, mode);
  }
  int fstat(int fd, struct stat* st) override { return reused(posix().fstat(fd, st), st); }
  int stat(const char* path, struct stat* st) override { return reused(posix().stat(path, st), st); }
  int lstat(const char* path, struct stat* st) override { return reused(posix().lstat(path, st), st); }
  bool swapped() const { return swapped_; }
  const Bytes& foreign() const { return foreign_; }

 private:
  int reused(int r, struct stat* st) const {
    if (r == 0 && swapped_ && st->st_ino == new_inode_) st->st_ino = old_inode_;
    return r;
  }
  bool swapped_ = false;
  ino_t old_inode_ = 0;
  ino_t new_inode_ = 0;
  Bytes foreign_;
};

class ChangedSource : public testing::TestWithParam<ChangedChain> {
 protected:
  struct Run {
    int code = -1;
    std::string out;
    Bytes target;
  };
  // One run in a fresh folder with the source, the templates and an older
  // target.
  Run run(FileOps& ops) {
    const ChangedChain& chain = GetParam();
    TempDir dir;
    write_file(dir.file("quelle.bin"), chain.source());
    write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
    write_file(dir.file("Default7.bin"), imagekit::stress_default7_bin());
    write_file(dir.file(chain.target), kOlder);
    Run r;
    {
      ScopedCwd cwd(dir.path());
      RunState state;
      RecordingConsole console(chain.typed);
      ScopedFileOps installed(ops);
      r.code = run_brovik(state, console);
      r.out = console.output();
    }
    r.target = read_file(dir.file(chain.target));
    folder_ = test::list_dir(dir.path());
    return r;
  }
  // What a run alone makes of the source.
  Bytes alone() {
    test::ForwardingFileOps plain;
    const Run r = run(plain);
    EXPECT_EQ(r.code, kExitOk) << r.out;
    return r.target;
  }
  // The run failed and says so; the older target is as it was, and no
  // temporary file is left.
  void expect_failed(const Run& r, const Bytes& lone, const std::string& line) {
    EXPECT_TRUE(r.code != kExitOk || r.target == lone) << "exit 0 with a target that is not the lone run's";
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(r.target, kOlder);
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(folder_, listing({GetParam().target}));
  }
  // The folder's names as list_dir gives them: the templates, the source and `more`.
  static std::string listing(std::set<std::string> more) {
    more.insert({"Default.bin", "Default7.bin", "quelle.bin"});
    std::string out;
    for (const std::string& name : more) out += (out.empty() ? "" : " ") + name;
    return out;
  }

  std::string folder_;
};

TEST_P(ChangedSource, RewrittenInPlaceWithItsTimePutBackGivesStatusFour) {
  const Bytes lone = alone();
  AfterTheFirstRead<test::ForwardingFileOps> ops(
      [] { ASSERT_TRUE(test::rewrite_in_place("quelle.bin", other_than(read_file("quelle.bin")), true)); });
  const Run r = run(ops);
  ASSERT_TRUE(ops.fired());
  expect_failed(r, lone, kReadError);
}

TEST_P(ChangedSource, RewrittenInPlaceWhereTimesDoNotChangeGivesStatusFour) {
  const Bytes lone = alone();
  AfterTheFirstRead<test::CoarseTimes> ops(
      [] { ASSERT_TRUE(test::rewrite_in_place("quelle.bin", other_than(read_file("quelle.bin")), true)); });
  const Run r = run(ops);
  ASSERT_TRUE(ops.fired());
  expect_failed(r, lone, kReadError);
}

// The length the run goes by is the one its open saw: an empty source is
// too short, whatever its length later; nothing is ever read as zeros in
// place of bytes the file had.
TEST_P(ChangedSource, EmptiedAndWrittenAgainWhileReadIsNeverTakenAsZeros) {
  const ChangedChain& chain = GetParam();
  const Bytes lone = alone();
  CopyTool ops(chain.source());
  const Run r = run(ops);
  expect_failed(r, lone, "  fehler=6 (File zu kurz)");
}

INSTANTIATE_TEST_SUITE_P(Chains, ChangedSource, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<ChangedChain>& param_info) {
                           return std::string(param_info.param.name);
                         });

class ChangedWorkFile : public ChangedSource {};

// A work file is read through the descriptor its stage wrote, and its name
// must still lead to that file as it was written: a foreign file of the
// same length with the same inode number has other times.
TEST_P(ChangedWorkFile, SwappedBetweenTwoStagesForAFileOfTheSameLengthAndInodeGivesStatusFour) {
  const Bytes lone = alone();
  SwappedWorkFile ops;
  const Run r = run(ops);
  ASSERT_TRUE(ops.swapped());
  EXPECT_TRUE(r.code != kExitOk || r.target == lone) << "exit 0 with a target that is not the lone run's";
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.target, kOlder);
  EXPECT_NE(r.out.find(std::string(kReadError) + "\n"), std::string::npos) << r.out;
  // The foreign file is not the run's: it stays.
  EXPECT_EQ(folder_, listing({GetParam().target, "tmp.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Chains, ChangedWorkFile, testing::ValuesIn(std::begin(kChains), std::end(kChains) - 1),
                         [](const testing::TestParamInfo<ChangedChain>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace brovik
