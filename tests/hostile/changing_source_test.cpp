// SPDX-License-Identifier: GPL-3.0-or-later
// The built program converting a source that another program changes all
// the while, for a few seconds each: a copy tool writing it again and again
// (open with O_TRUNC, one write), and a program rewriting it in place with
// other bytes of the same length and putting its times back (as touch -r
// does). On the disk, and on an ext2 file system with 128-byte inodes,
// whose times have whole seconds only (when the test runs as root and a
// loop device can be mounted; else that part is skipped with a line).
// Every run that ends with exit status 0 has written the target a run alone
// writes from one of the file's whole states; the others fail.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostile/hostile_run.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::read_file;
using imagekit::write_file;

constexpr auto kDisturbedFor = std::chrono::milliseconds(2500);

// How the other program changes the source.
enum class Change { copy_tool, rewrite_in_place };

// The other program: changes `path` in a tight loop until it is killed.
// The copy tool writes `first` each time; the rewriter writes `first` and
// `second` in turn over the file and puts its times back.
pid_t start_changing(const std::string& path, Change change, const Bytes& first, const Bytes& second) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) _exit(1);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  for (unsigned round = 0;; ++round) {
    const Bytes& bytes = change == Change::copy_tool || round % 2 == 0 ? first : second;
    const int flags = change == Change::copy_tool ? O_WRONLY | O_TRUNC : O_WRONLY;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) _exit(1);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(1);
    if (change == Change::rewrite_in_place) ::futimens(fd, times);
    ::close(fd);
    // A breath now and then, so that some runs meet the file whole.
    if (round % 8 == 7) ::usleep(500);
  }
}

void stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

struct Tally {
  int ok = 0;
  int failed = 0;
  int wrong = 0;  // exit status 0 with a target that is no lone run's
};

// Converts `source` with the chain again and again in `dir` while the
// other program changes it.
Tally disturbed_runs(const std::string& dir, const std::vector<std::string>& args, const std::string& target,
                     Change change, const Bytes& first, const Bytes& second) {
  const std::string source = dir + "/quelle.bin";
  put_templates(dir);
  // What runs alone make of the file's two states.
  std::vector<Bytes> lone;
  for (const Bytes* state : {&first, &second}) {
    EXPECT_TRUE(write_file(source, *state));
    const RunResult r = run_brovik_args(dir, args);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    lone.push_back(read_file(dir + "/" + target));
    ::unlink((dir + "/" + target).c_str());
  }
  EXPECT_TRUE(write_file(source, first));
  Tally tally;
  const pid_t other = start_changing(source, change, first, second);
  const auto until = std::chrono::steady_clock::now() + kDisturbedFor;
  while (std::chrono::steady_clock::now() < until) {
    const RunResult r = run_brovik_args(dir, args);
    const std::string written = dir + "/" + target;
    if (r.exit_code == 0) {
      ++tally.ok;
      const Bytes got = read_file(written);
      if (got != lone[0] && got != lone[1]) ++tally.wrong;
    } else {
      ++tally.failed;
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    }
    ::unlink(written.c_str());
  }
  stop(other);
  EXPECT_EQ(list_dir(dir), "Default.bin Default7.bin quelle.bin") << "no file left behind";
  return tally;
}

// An ext2 file system with 128-byte inodes (times of whole seconds) on a
// loop device, mounted for the test's time.
class Ext2Folder {
 public:
  Ext2Folder() {
    if (geteuid() != 0) {
      why_ = "not root";
      return;
    }
    image_ = holder_.file("ext2.img");
    mount_ = holder_.file("mnt");
    if (::mkdir(mount_.c_str(), 0755) != 0) return;
    const std::string make = "truncate -s 16M '" + image_ + "' && mkfs.ext2 -q -F -I 128 '" + image_ +
                             "' >/dev/null 2>&1 && mount -o loop '" + image_ + "' '" + mount_ + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0) {
      why_ = "no ext2 image could be made and mounted on a loop device";
      return;
    }
    mounted_ = true;
    folder_ = mount_ + "/run";
    ::mkdir(folder_.c_str(), 0755);
  }
  ~Ext2Folder() {
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& folder() const { return folder_; }

 private:
  TempDir holder_;
  std::string image_, mount_, folder_, why_;
  bool mounted_ = false;
};

struct Disturbed {
  const char* name;
  Change change;
  std::vector<std::string> args;
  const char* target;
  Bytes (*first)();
  Bytes (*second)();
};

void PrintTo(const Disturbed& d, std::ostream* os) { *os << d.name; }

Bytes pid_first() { return imagekit::stress_pid_image(300, 60); }
Bytes pid_second() { return imagekit::stress_pid_image(120, 30); }
Bytes otv_first() { return imagekit::stress_otv_image(300, 60); }
Bytes otv_second() { return imagekit::stress_otv_image(120, 30); }

const Disturbed kDisturbed[] = {
    // The builder walks its source twice; the re-targeting reader once.
    {"CopyToolUnderPidToMcZap", Change::copy_tool, {"convert", "--von", "pid", "--nach", "mczap", "quelle.bin"},
     "McZap.bin", pid_first, pid_second},
    {"RewriterUnderRetarget", Change::rewrite_in_place,
     {"convert", "--von", "otv", "--nach", "mczap", "quelle.bin"}, "McZap.bin", otv_first, otv_second},
};

class ChangingSource : public testing::TestWithParam<Disturbed> {
 protected:
  void check(const std::string& dir, const char* where) {
    const Disturbed& d = GetParam();
    const Tally t = disturbed_runs(dir, d.args, d.target, d.change, d.first(), d.second());
    std::printf("%s on %s: %d runs exit 0, %d failed, %d wrong\n", d.name, where, t.ok, t.failed, t.wrong);
    EXPECT_EQ(t.wrong, 0) << "runs with exit status 0 whose target no lone run writes";
    EXPECT_GT(t.ok + t.failed, 10);
  }
};

TEST_P(ChangingSource, OnTheDiskNoRunEndsWellWithAWrongTarget) {
  TempDir dir;
  check(dir.path(), "the disk");
}

TEST_P(ChangingSource, OnExt2WithWholeSecondTimesNoRunEndsWellWithAWrongTarget) {
  Ext2Folder ext2;
  if (!ext2.mounted()) {
    std::printf("skipped on ext2: %s\n", ext2.why().c_str());
    GTEST_SKIP() << ext2.why();
  }
  check(ext2.folder(), "ext2 with 128-byte inodes");
}

INSTANTIATE_TEST_SUITE_P(Writers, ChangingSource, testing::ValuesIn(kDisturbed),
                         [](const testing::TestParamInfo<Disturbed>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace brovik::test
