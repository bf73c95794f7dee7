// SPDX-License-Identifier: GPL-3.0-or-later
// The built program converting a source that another program changes all
// the while, for a few seconds each: a copy tool writing it again and again
// (open with O_TRUNC, one write), and a program rewriting it in place with
// other bytes of the same length and putting its times back (as touch -r
// does). On the disk, and on an ext2 file system with 128-byte inodes,
// whose times have whole seconds only (when the test runs as root and a
// loop device can be mounted; else that part is skipped with a line).
// Every run that ends with exit status 0 has written the target that a run
// alone writes from a state the file held; the others fail. The rewriter
// writes three states in turn, so that the states it leaves while a write
// is under way (the new state's head over the old one's tail, which a
// writer that the scheduler stops half done holds for as long as it is
// stopped: a file of that content, which no reader can tell from any other)
// are known, and a target pieced together from reads at two moments (an
// older head, a newer tail) is told from them.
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
// The copy tool writes the first state each time; the rewriter writes the
// states in turn over the file and puts its times back.
pid_t start_changing(const std::string& path, Change change, const std::vector<Bytes>& states) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) _exit(1);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  for (unsigned round = 0;; ++round) {
    const Bytes& bytes = change == Change::copy_tool ? states[0] : states[round % states.size()];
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

// The offsets at which the targets of the states differ from each other,
// outside the header and the last word (whose checks sum every byte).
std::vector<std::size_t> marks_of(const std::vector<Bytes>& lone) {
  std::vector<std::size_t> marks;
  for (std::size_t i = 16; i + 2 < lone[0].size(); ++i) {
    bool apart = true;
    for (std::size_t a = 0; a < lone.size(); ++a)
      for (std::size_t b = a + 1; b < lone.size(); ++b) apart = apart && lone[a][i] != lone[b][i];
    if (apart) marks.push_back(i);
  }
  return marks;
}

// Whether `got` is the target of a state the file held: one of the states,
// or, while state k + 1 is written over state k, the head of k + 1 over the
// tail of k (judged at the marks, in the order of the file).
bool of_a_held_state(const Bytes& got, const std::vector<Bytes>& lone, const std::vector<std::size_t>& marks) {
  for (const Bytes& whole : lone)
    if (got == whole) return true;
  if (got.size() != lone[0].size() || lone.size() < 2) return false;
  std::vector<std::size_t> from;  // the state each mark comes from
  for (const std::size_t at : marks) {
    std::size_t k = 0;
    while (k < lone.size() && got[at] != lone[k][at]) ++k;
    if (k == lone.size()) return false;
    from.push_back(k);
  }
  std::size_t turn = 0;
  while (turn < from.size() && from[turn] == from.front()) ++turn;
  for (std::size_t i = turn; i < from.size(); ++i)
    if (from[i] != from[turn]) return false;
  return turn < from.size() && from.front() == (from[turn] + 1) % lone.size();
}

struct Tally {
  int ok = 0;
  int failed = 0;
  int wrong = 0;  // exit status 0 with a target that no lone run writes from a state the file held
};

// Converts `source` with the chain again and again in `dir` while the
// other program changes it.
Tally disturbed_runs(const std::string& dir, const std::vector<std::string>& args, const std::string& target,
                     Change change, const std::vector<Bytes>& states) {
  const std::string source = dir + "/quelle.bin";
  put_templates(dir);
  // What runs alone make of the file's states.
  std::vector<Bytes> lone;
  for (const Bytes& state : states) {
    EXPECT_TRUE(write_file(source, state));
    const RunResult r = run_brovik_args(dir, args);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    lone.push_back(read_file(dir + "/" + target));
    ::unlink((dir + "/" + target).c_str());
  }
  const std::vector<std::size_t> marks = marks_of(lone);
  if (change == Change::rewrite_in_place) {
    EXPECT_GE(marks.size(), 20u) << "the states' targets differ all along";
  }
  EXPECT_TRUE(write_file(source, states[0]));
  Tally tally;
  const pid_t other = start_changing(source, change, states);
  const auto until = std::chrono::steady_clock::now() + kDisturbedFor;
  while (std::chrono::steady_clock::now() < until) {
    const RunResult r = run_brovik_args(dir, args);
    const std::string written = dir + "/" + target;
    if (r.exit_code == 0) {
      ++tally.ok;
      const Bytes got = read_file(written);
      const bool held = change == Change::copy_tool ? got == lone[0] : of_a_held_state(got, lone, marks);
      if (!held) ++tally.wrong;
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
  std::vector<Bytes> (*states)();
};

void PrintTo(const Disturbed& d, std::ostream* os) { *os << d.name; }

std::vector<Bytes> pid_states() { return {imagekit::stress_pid_image(300, 60)}; }
// Three states of one image that differ in a byte of each 4 KiB of its
// service table.
std::vector<Bytes> otv_states() {
  std::vector<Bytes> states(3, imagekit::stress_otv_image(300, 60));
  for (std::size_t k = 1; k < states.size(); ++k)
    for (std::size_t at = 2048 + 17; at < 110000; at += 4096) states[k][at] ^= static_cast<std::uint8_t>(k);
  return states;
}

const Disturbed kDisturbed[] = {
    // The builder walks its source twice; the re-targeting reader once.
    {"CopyToolUnderPidToMcZap", Change::copy_tool, {"convert", "--von", "pid", "--nach", "mczap", "quelle.bin"},
     "McZap.bin", pid_states},
    {"RewriterUnderRetarget", Change::rewrite_in_place,
     {"convert", "--von", "otv", "--nach", "mczap", "quelle.bin"}, "McZap.bin", otv_states},
};

class ChangingSource : public testing::TestWithParam<Disturbed> {
 protected:
  void check(const std::string& dir, const char* where) {
    const Disturbed& d = GetParam();
    const Tally t = disturbed_runs(dir, d.args, d.target, d.change, d.states());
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
