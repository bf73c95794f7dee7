// SPDX-License-Identifier: GPL-3.0-or-later
// Two and three runs at once in one folder, through the built program:
// menu runs and `brovik convert`, different chains and the same chain, over
// many rounds. Each run is compared with a lone run of it: a run that exits
// 0 has written its standard output and its target as the lone run did, an
// older target is kept or replaced whole by a correct one, and no
// temporary file is left. A run that finds the folder's lock taken says so
// once on standard error and starts when it is let go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "io/folder_lock.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;

const std::string kWaiting = "   Brovik l\xE4uft schon in diesem Ordner - warte ...\n";

// One run as a user starts it: typed answers or command-line arguments.
struct Job {
  const char* name;
  std::string typed;
  std::vector<std::string> args;
  const char* target;
};

const Job kJobs[] = {
    {"menu PID to McZap", "2\n3\npid.bin\n", {}, "McZap.bin"},
    {"convert PID to McZap", "", {"convert", "--nach", "mczap", "pid.bin"}, "McZap.bin"},
    {"convert OTV to Easy", "", {"convert", "--nach", "easy", "otv.bin"}, "Easy.bin"},
    {"menu OTV to McZap", "1\n3\notv.bin\n", {}, "McZap.bin"},
    {"convert OTV to v7.1", "", {"convert", "--nach", "14", "otv.bin"}, "MAX_71.bin"},
    {"menu dbox", "6\n2\nliste.dvb\n", {}, "tmp.dvb"},
};
constexpr std::size_t kJobCount = std::size(kJobs);

// The rounds: which jobs start together. Different chains, the same chain
// twice, two chains writing one target from different sources, and three
// at once.
const std::vector<std::vector<std::size_t>> kRounds = {
    {0, 2}, {1, 1}, {0, 3}, {2, 4}, {0, 1, 2}, {3, 4, 5}, {1, 3, 4}, {2, 2, 5}, {0, 0, 0}, {4, 5},
};
constexpr int kRepeats = 10;

RunResult run_job(const std::string& dir, const Job& job) {
  return job.args.empty() ? run_brovik(dir, job.typed) : run_brovik_args(dir, job.args);
}

void put_sources(const std::string& dir) {
  write_file(dir + "/pid.bin", imagekit::stress_pid_image(300, 60));
  write_file(dir + "/otv.bin", imagekit::stress_otv_image(300, 60));
  write_file(dir + "/liste.dvb", imagekit::stress_dbox_list(300));
  write_file(dir + "/Default.bin", imagekit::stress_default_bin());
  write_file(dir + "/Default7.bin", imagekit::stress_default7_bin());
}

struct Lone {
  RunResult run;
  Bytes target;
};

// Each job run alone in a fresh folder of the same files.
const std::vector<Lone>& lone_runs() {
  static const std::vector<Lone> lone = [] {
    std::vector<Lone> runs;
    for (const Job& job : kJobs) {
      TempDir dir;
      put_sources(dir.path());
      Lone l;
      l.run = run_job(dir.path(), job);
      l.target = read_file(dir.file(job.target));
      runs.push_back(l);
    }
    return runs;
  }();
  return lone;
}

TEST(SharedFolder, RunsAtOnceInOneFolderGiveWhatEachGivesAlone) {
  const std::vector<Lone>& lone = lone_runs();
  for (std::size_t j = 0; j < kJobCount; ++j) {
    ASSERT_EQ(lone[j].run.exit_code, 0) << kJobs[j].name << "\n" << lone[j].run.out;
    ASSERT_EQ(lone[j].run.err, "") << kJobs[j].name;
    ASSERT_FALSE(lone[j].target.empty()) << kJobs[j].name;
  }
  const Bytes older = {'a', 'l', 't'};
  int waited = 0;
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    for (const std::vector<std::size_t>& round : kRounds) {
      TempDir dir;
      put_sources(dir.path());
      std::set<std::string> targets;
      for (const std::size_t j : round) targets.insert(kJobs[j].target);
      for (const std::string& t : targets) write_file(dir.file(t), older);

      std::vector<RunResult> results(round.size());
      std::latch start(static_cast<std::ptrdiff_t>(round.size()));
      std::vector<std::thread> threads;
      for (std::size_t i = 0; i < round.size(); ++i) {
        threads.emplace_back([&, i] {
          start.arrive_and_wait();
          results[i] = run_job(dir.path(), kJobs[round[i]]);
        });
      }
      for (std::thread& t : threads) t.join();

      std::map<std::string, std::vector<Bytes>> correct;  // per target: what its runs give alone
      for (std::size_t i = 0; i < round.size(); ++i) {
        const Job& job = kJobs[round[i]];
        SCOPED_TRACE(std::string(job.name) + ", round of " + std::to_string(round.size()));
        const RunResult& r = results[i];
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, lone[round[i]].run.out);
        EXPECT_TRUE(r.err.empty() || r.err == kWaiting) << r.err;
        waited += r.err == kWaiting ? 1 : 0;
        if (r.exit_code == 0) correct[job.target].push_back(lone[round[i]].target);
      }
      // The last run to write a target left what it gives alone.
      std::string expected_files = "Default.bin Default7.bin";
      for (const std::string& t : std::set<std::string>{"Easy.bin", "MAX_71.bin", "McZap.bin"})
        if (targets.count(t)) expected_files += " " + t;
      expected_files += " liste.dvb otv.bin pid.bin";
      if (targets.count("tmp.dvb")) expected_files += " tmp.dvb";
      EXPECT_EQ(list_dir(dir.path()), expected_files) << "no temporary file is left";
      for (const std::string& t : targets) {
        const Bytes now = read_file(dir.file(t));
        const std::vector<Bytes>& ok = correct[t];
        EXPECT_TRUE(std::find(ok.begin(), ok.end(), now) != ok.end() || (ok.empty() && now == older))
            << t << " is neither the older file nor what one of its runs gives alone";
      }
    }
  }
  // Runs started together do meet: most rounds have one run wait.
  EXPECT_GT(waited, 0);
}

// The inode of the folder, as /proc/locks names it.
std::string inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? std::to_string(st.st_ino) : "?";
}

// Whether a process waits for a lock on the file of this inode.
bool someone_waits_for(const std::string& inode) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(":" + inode + " ") != std::string::npos) return true;
  }
  return false;
}

TEST(SharedFolder, ARunThatFindsTheLockTakenSaysSoOnceAndStartsWhenItIsLetGo) {
  const std::vector<Lone>& lone = lone_runs();
  for (const std::size_t j : {std::size_t{0}, std::size_t{2}}) {
    SCOPED_TRACE(kJobs[j].name);
    TempDir dir;
    put_sources(dir.path());
    FolderLock held = FolderLock::take(dir.path());
    ASSERT_EQ(held.state(), FolderLock::State::taken);
    RunResult r;
    std::thread run([&] { r = run_job(dir.path(), kJobs[j]); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool waits = false;
    while (!(waits = someone_waits_for(inode_of(dir.path()))) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(waits) << "the run does not wait for the lock";
    EXPECT_FALSE(test::file_exists(dir.file(kJobs[j].target))) << "nothing is written while it waits";
    held.release();
    run.join();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, kWaiting);
    EXPECT_EQ(r.out, lone[j].run.out);
    EXPECT_EQ(read_file(dir.file(kJobs[j].target)), lone[j].target);
  }
}

// `brovik check` and `brovik list` write no file and take no lock.
TEST(SharedFolder, CheckAndListDoNotWaitForTheLock) {
  TempDir dir;
  put_sources(dir.path());
  FolderLock held = FolderLock::take(dir.path());
  ASSERT_EQ(held.state(), FolderLock::State::taken);
  EXPECT_EQ(run_brovik_args(dir.path(), {"check", "--kurz", "pid.bin"}).err, "");
  EXPECT_EQ(run_brovik_args(dir.path(), {"list", "otv.bin"}).err, "");
}

}  // namespace
}  // namespace brovik::test
