// SPDX-License-Identifier: GPL-3.0-or-later
// The child the editor runs for a conversion from the page: its output and
// errors in one log, its exit status or signal, its folder and
// environment, and nothing of the editor's own (its held-back signals, its
// open files, its standard input).
#include "editor/child_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace brovik::editor {
namespace {

ChildRun shell(const std::string& script, const std::string& folder, const sigset_t& defaults) {
  return run_child("/bin/sh", {"sh", "-c", script}, folder, {"BROVIK_CHILD_TEST=eins"}, defaults);
}

TEST(ChildRun, CollectsOutputAndErrorsInOrderInItsFolderWithItsEnvironmentAndExitStatus) {
  test::TempDir dir;
  sigset_t none;
  sigemptyset(&none);
  const ChildRun run = shell("echo aus; echo fehler >&2; pwd; echo $BROVIK_CHILD_TEST; cat; exit 3", dir.path(), none);
  ASSERT_TRUE(run.started) << run.why_not;
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.signal, 0);
  char real[4096];
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  // Nothing comes on its standard input: cat ends at once.
  EXPECT_EQ(run.log, "aus\nfehler\n" + std::string(real) + "\neins\n");
}

TEST(ChildRun, GetsTheSignalsTheEditorHoldsBackAtTheirDefaultAndNoneOfItsFiles) {
  test::TempDir dir;
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGINT);
  sigset_t before;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &held, &before), 0);
  const int open_file = open("/dev/null", O_RDONLY);  // without O_CLOEXEC
  ASSERT_GE(open_file, 3);
  const ChildRun listed = shell("ls /proc/$$/fd", dir.path(), held);
  const ChildRun ended = shell("kill -TERM $$; sleep 5", dir.path(), held);
  close(open_file);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_TRUE(listed.started) << listed.why_not;
  EXPECT_EQ(listed.log, "0\n1\n2\n") << "the child has only its three standard files";
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(ended.exit_status, -1);
}

TEST(ChildRun, AProgramThatCannotStartSaysWhy) {
  test::TempDir dir;
  sigset_t none;
  sigemptyset(&none);
  const ChildRun run = run_child(dir.file("fehlt"), {"fehlt"}, dir.path(), {}, none);
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.why_not.empty());
}

}  // namespace
}  // namespace brovik::editor
