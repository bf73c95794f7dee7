// SPDX-License-Identifier: GPL-3.0-or-later
// Interrupts in the middle of a stage, end to end: the test build of the
// program whose file system waits at the first write to a chosen file
// (tests/support/slow_brovik.cpp) gets SIGINT, SIGTERM, SIGHUP or SIGQUIT
// while it waits. The run ends as the signal would end it, after one line on the
// error channel; it leaves no temporary file and no partial target, and an
// older target and the user's files exactly as they were.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "io/interrupt.h"
#include "run/interrupts.h"
#include "imagekit/stress_images.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;

const std::string kAbortLine = "   *** Abgebrochen - Temp-Files gel\xF6scht ***\n";
const std::string kOkLine = "   bin OK\n";

struct ChainUnderTest {
  const char* name;
  const char* typed;       // menu answers and the source's name
  const char* source;
  Bytes (*source_bytes)();
  const char* target;
  const char* prompt;
};

const ChainUnderTest kPidToMcZap = {"PidToMcZap", "2\n3\nquelle.bin\n", "quelle.bin",
                                    [] { return imagekit::stress_pid_image(); }, "McZap.bin",
                                    "   Easy - bin? "};
const ChainUnderTest kDbox = {"Dbox", "6\n2\nliste.dvb\n", "liste.dvb", [] { return imagekit::stress_dbox_list(5000); },
                              "tmp.dvb", "   dbox - DVB? "};

struct Case {
  const ChainUnderTest* chain;
  const char* slow_file;  // the file whose first write waits for the signal
  int stages_done;        // "bin OK" lines shown before the interrupted stage
  int signal;
  int exit_code;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.chain->name << " at " << c.slow_file << " by " << c.signal; }

class Interrupted : public testing::TestWithParam<Case> {};

TEST_P(Interrupted, ARunInterruptedInTheMiddleOfAStageLeavesNoTemporaryFileAndEveryOtherFileAsItWas) {
  const Case& c = GetParam();
  const ChainUnderTest& chain = *c.chain;
  TempDir dir, outside;
  write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
  write_file(dir.file("Default7.bin"), imagekit::stress_default7_bin());
  const Bytes source = chain.source_bytes();
  const Bytes older = {'a', 'l', 't', 0, 0xFF};
  write_file(dir.file(chain.source), source);
  write_file(dir.file(chain.target), older);
  const std::string mark = outside.file("waiting");
  Disturbance d;
  d.binary = slow_brovik_binary();
  d.signal_when = mark;
  d.signal = c.signal;
  const RunResult r = run_disturbed(dir.path(), chain.typed,
                                    {std::string("BROVIK_SLOW_FILE=") + c.slow_file, "BROVIK_SLOW_MARK=" + mark}, d);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(r.err, kAbortLine);
  // What the console held is shown: the prompt and the stages before; the
  // interrupted stage has no status line and there is no closing line.
  int ok_lines = 0;
  for (std::size_t at = r.out.find(kOkLine); at != std::string::npos; at = r.out.find(kOkLine, at + 1)) ++ok_lines;
  EXPECT_EQ(ok_lines, c.stages_done) << r.out;
  EXPECT_NE(r.out.find(chain.prompt), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(kEnd), std::string::npos);
  EXPECT_EQ(list_dir(dir.path()), std::string("Default.bin Default7.bin ") +
                                      (std::string(chain.target) < chain.source
                                           ? std::string(chain.target) + " " + chain.source
                                           : std::string(chain.source) + " " + chain.target));
  EXPECT_EQ(read_file(dir.file(chain.target)), older);
  EXPECT_EQ(read_file(dir.file(chain.source)), source);
  EXPECT_EQ(read_file(dir.file("Default.bin")), imagekit::stress_default_bin());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Interrupted,
    testing::Values(Case{&kPidToMcZap, "McZap.bin", 3, SIGINT, 130}, Case{&kPidToMcZap, "McZap.bin", 3, SIGTERM, 143},
                    Case{&kPidToMcZap, "McZap.bin", 3, SIGHUP, 129}, Case{&kPidToMcZap, "tmp.bin", 0, SIGINT, 130},
                    Case{&kPidToMcZap, "bin.tmp", 1, SIGTERM, 143}, Case{&kDbox, "tmp.dvb", 0, SIGHUP, 129},
                    // Ctrl-\\: ends the run as SIGTERM does, and leaves no core file in the folder.
                    Case{&kPidToMcZap, "McZap.bin", 3, SIGQUIT, 131}, Case{&kDbox, "tmp.dvb", 0, SIGQUIT, 131}),
    [](const testing::TestParamInfo<Case>& param_info) {
      std::string name = std::string(param_info.param.chain->name) + "_" + param_info.param.slow_file + "_" +
                         std::to_string(param_info.param.signal);
      for (char& ch : name) {
        if (ch == '.') ch = '_';
      }
      return name;
    });

// A process id that no process has any more: a child's, after it ended.
pid_t gone_process() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// SIGKILL cannot be caught: a run killed while it writes its target leaves
// the target's temporary file, and its work files. The next run in the
// folder, once it holds the folder's lock, removes the temporary files of
// any target whose process is gone; those of a process that lives, and
// files of other names, stay. The work files it leaves to the user, whom
// it tells so; once they are gone, the chain runs.
TEST(Interrupts, TheTemporaryFileOfATargetThatAKilledRunLeftIsRemovedByTheNextRun) {
  TempDir dir, outside;
  write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
  write_file(dir.file("quelle.bin"), imagekit::stress_pid_image());
  Disturbance d;
  d.binary = slow_brovik_binary();
  d.signal_when = outside.file("waiting");
  d.signal = SIGKILL;
  const RunResult killed = run_disturbed(dir.path(), "2\n3\nquelle.bin\n",
                                         {"BROVIK_SLOW_FILE=McZap.bin", "BROVIK_SLOW_MARK=" + d.signal_when}, d);
  EXPECT_EQ(killed.exit_code, 137);
  const std::string left = list_dir(dir.path());
  ASSERT_NE(left.find("McZap.bin."), std::string::npos) << left;
  const std::string gone = std::to_string(gone_process());
  const std::string alive = std::to_string(getpid());
  const std::vector<std::string> stale = {"Easy.bin." + gone + ".tmp", "MAX_71.bin." + gone + "-2.tmp",
                                          "tmp.dvb." + gone + ".tmp"};
  const std::vector<std::string> kept = {"McZap.bin." + alive + ".tmp", "notes.txt." + gone + ".tmp",
                                         "Easy.bin.0" + gone + ".tmp", "Easy.bin." + gone + ".tmp.bak"};
  for (const std::string& name : stale) write_file(dir.file(name), {1});
  for (const std::string& name : kept) write_file(dir.file(name), {2});
  const auto listing = [&](std::set<std::string> names) {
    names.insert(kept.begin(), kept.end());
    names.insert({"Default.bin", "quelle.bin"});
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
  };
  const RunResult next = run_brovik(dir.path(), "2\n3\nquelle.bin\n");
  EXPECT_EQ(next.exit_code, 1) << next.out;
  EXPECT_NE(next.out.find("   *** tmp.bin gibt es schon (nicht von diesem Lauf) -\n"), std::string::npos) << next.out;
  EXPECT_EQ(list_dir(dir.path()), listing({"bin.tmp", "tmp.bin"}));
  ASSERT_EQ(unlink(dir.file("tmp.bin").c_str()), 0);
  ASSERT_EQ(unlink(dir.file("bin.tmp").c_str()), 0);
  EXPECT_EQ(run_brovik(dir.path(), "2\n3\nquelle.bin\n").exit_code, 0);
  EXPECT_EQ(list_dir(dir.path()), listing({"McZap.bin"}));
}

// The target is complete and has its name when the signal comes (while its
// folder is stored on the disk): it stays, only the temporary files go.
TEST(Interrupts, AnInterruptAfterTheTargetIsCompleteKeepsIt) {
  TempDir dir, outside, plain;
  for (const TempDir* d : {&dir, &plain}) {
    write_file(d->file("Default.bin"), imagekit::stress_default_bin());
    write_file(d->file("quelle.bin"), imagekit::stress_pid_image());
    write_file(d->file("McZap.bin"), {'a', 'l', 't'});
  }
  ASSERT_EQ(run_brovik(plain.path(), "2\n3\nquelle.bin\n").exit_code, 0);
  Disturbance d;
  d.binary = slow_brovik_binary();
  d.signal_when = outside.file("waiting");
  d.signal = SIGTERM;
  const RunResult r = run_disturbed(
      dir.path(), "2\n3\nquelle.bin\n",
      {"BROVIK_SLOW_FILE=.", "BROVIK_SLOW_CALL=fsync", "BROVIK_SLOW_MARK=" + d.signal_when}, d);
  EXPECT_EQ(r.exit_code, 143);
  EXPECT_EQ(r.err, kAbortLine);
  EXPECT_EQ(read_file(dir.file("McZap.bin")), read_file(plain.file("McZap.bin")));
  EXPECT_EQ(list_dir(dir.path()), "Default.bin McZap.bin quelle.bin");
}

// brovik convert runs the same chains: the same clean-up.
TEST(Interrupts, AnInterruptedConvertCommandCleansUpAsTheMenusDo) {
  TempDir dir, outside;
  write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
  write_file(dir.file("quelle.bin"), imagekit::stress_pid_image());
  Disturbance d;
  d.binary = slow_brovik_binary();
  d.signal_when = outside.file("waiting");
  d.signal = SIGHUP;
  d.args = {"convert", "--nach", "3", "quelle.bin"};
  const RunResult r =
      run_disturbed(dir.path(), "", {"BROVIK_SLOW_FILE=bin.tmp", "BROVIK_SLOW_MARK=" + d.signal_when}, d);
  EXPECT_EQ(r.exit_code, 129);
  EXPECT_EQ(r.err, kAbortLine);
  EXPECT_EQ(list_dir(dir.path()), "Default.bin quelle.bin");
}

TEST(Interrupts, TheLineIsWrittenInTheLocalesEncoding) {
  TempDir dir, outside;
  write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
  write_file(dir.file("quelle.bin"), imagekit::stress_pid_image());
  Disturbance d;
  d.binary = slow_brovik_binary();
  d.signal_when = outside.file("waiting");
  d.signal = SIGINT;
  const RunResult r = run_disturbed(dir.path(), "2\n3\nquelle.bin\n",
                                    {"BROVIK_SLOW_FILE=McZap.bin", "BROVIK_SLOW_MARK=" + d.signal_when, "LC_ALL=C.UTF-8"}, d);
  EXPECT_EQ(r.exit_code, 130);
  EXPECT_EQ(r.err, "   *** Abgebrochen - Temp-Files gel\xC3\xB6scht ***\n");
  EXPECT_EQ(list_dir(dir.path()), "Default.bin quelle.bin");
}

// Under nohup, or a background job's SIGINT: a signal ignored when the
// program starts stays ignored, and the run goes on to its end.
TEST(Interrupts, ASignalIgnoredAtTheStartStaysIgnored) {
  TempDir dir, outside, plain;
  for (const TempDir* d : {&dir, &plain}) {
    write_file(d->file("Default.bin"), imagekit::stress_default_bin());
    write_file(d->file("quelle.bin"), imagekit::stress_pid_image());
  }
  const RunResult reference = run_brovik(plain.path(), "2\n3\nquelle.bin\n");
  Disturbance d;
  d.binary = slow_brovik_binary();
  d.signal_when = outside.file("waiting");
  d.signal = SIGTERM;
  d.ignored = {SIGTERM, SIGHUP};
  const RunResult r = run_disturbed(
      dir.path(), "2\n3\nquelle.bin\n",
      {"BROVIK_SLOW_FILE=McZap.bin", "BROVIK_SLOW_MARK=" + d.signal_when, "BROVIK_SLOW_WAIT_MS=300"}, d);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, reference.out);
  EXPECT_EQ(read_file(dir.file("McZap.bin")), read_file(plain.file("McZap.bin")));
  EXPECT_EQ(list_dir(dir.path()), "Default.bin McZap.bin quelle.bin");
}

// The run's standard output is a pipe of 4 KiB that nobody reads: the
// console's write waits. An interrupt still ends the run at once, with the
// signal's status and no own file left; so do two in a row. (The 10 s
// bound guards against a hang; it is no speed goal.)
struct BlockedRun {
  int exit_code = -1;
  bool blocked = false;  // the run was seen waiting to write
  bool hung = false;
  std::string err;
};

// What the process waits in, as the kernel names it ("" when it runs).
std::string waiting_in(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string what;
  wchan >> what;
  return what;
}

BlockedRun run_with_unread_output(const std::string& dir, const std::string& typed, int signals) {
  BlockedRun result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
    return result;
  if (fcntl(out_pipe[1], F_SETPIPE_SZ, 4096) < 0) return result;
  std::string binary = brovik_binary();
  std::string locale = "LC_ALL=C";
  const pid_t pid = fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) std::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    char* const argv[] = {binary.data(), nullptr};
    char* const envp[] = {locale.data(), nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  const bool typed_all = write(in_pipe[1], typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
  close(in_pipe[1]);
  // The run is in the middle of its chain when its console waits for the
  // full pipe.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (typed_all && !result.blocked && std::chrono::steady_clock::now() < deadline) {
    result.blocked = waiting_in(pid).find("pipe_write") != std::string::npos;
    if (!result.blocked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < signals; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, SIGTERM);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char buf[4096];
  for (ssize_t r; (r = read(err_pipe[0], buf, sizeof buf)) > 0;) result.err.append(buf, static_cast<std::size_t>(r));
  close(out_pipe[0]);
  close(err_pipe[0]);
  return result;
}

TEST(Interrupts, ARunWhoseOutputNobodyReadsEndsAtOnceWithoutItsOwnFiles) {
  for (const int signals : {1, 2}) {
    SCOPED_TRACE(std::to_string(signals) + " signal(s)");
    TempDir dir;
    write_file(dir.file("liste.dvb"), imagekit::stress_dbox_list(5000));
    const BlockedRun r = run_with_unread_output(dir.path(), "6\n2\nliste.dvb\n", signals);
    ASSERT_TRUE(r.blocked) << "the run's console did not wait for the pipe";
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.exit_code, 143);
    EXPECT_EQ(list_dir(dir.path()), "liste.dvb");
    // The line on standard error, which takes it at once, after one signal.
    if (signals == 1) {
      EXPECT_EQ(r.err, kAbortLine);
    }
  }
}

// The first signal is noted and the run comes to its end in its ordinary
// flow; a second one ends it at once by its default action, and the own
// files are deleted all the same.
TEST(InterruptsDeathTest, ASecondSignalEndsTheRunAtOnceAfterDeletingTheOwnFiles) {
  TempDir dir;
  const std::string own = dir.file("tmp.bin");
  write_file(own, {1});
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EXIT(
      {
        RecordingConsole console;
        catch_interrupts(console);
        note_own_file(own, st.st_dev, st.st_ino);
        raise(SIGTERM);
        if (caught_interrupt() != SIGTERM) std::_Exit(3);
        raise(SIGTERM);
        std::_Exit(4);
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_FALSE(file_exists(own));
}

}  // namespace
}  // namespace brovik::test
