// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/folder_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <string>

#include "support/faulty_file_ops.h"
#include "support/other_process.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using std::chrono::milliseconds;
using test::FaultyFileOps;
using test::FileCall;
using test::OtherProcess;
using test::TempDir;

// Whether another process could take the folder's lock without waiting.
bool free_for_others(const std::string& folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLock, IsTakenOncePerProcessAndLetGoOnlyByTheHandleThatTookIt) {
  TempDir dir;
  FolderLock first = FolderLock::take(dir.path());
  EXPECT_EQ(first.state(), FolderLock::State::taken);
  EXPECT_FALSE(free_for_others(dir.path()));
  {
    // A second take in the process does not wait for the process's own lock.
    FolderLock again = FolderLock::take(dir.path(), [] { ADD_FAILURE() << "waited for its own lock"; });
    EXPECT_EQ(again.state(), FolderLock::State::already_held);
    EXPECT_TRUE(again.holds());
    EXPECT_EQ(FolderLock::take_within(dir.path(), milliseconds(0)).state(), FolderLock::State::already_held);
  }
  EXPECT_FALSE(free_for_others(dir.path())) << "the second handle let nothing go";
  first.release();
  EXPECT_EQ(first.state(), FolderLock::State::none);
  EXPECT_TRUE(free_for_others(dir.path()));
  // Taken anew after the release; the handle lets go when it ends.
  {
    const FolderLock taken = FolderLock::take(dir.path());
    EXPECT_EQ(taken.state(), FolderLock::State::taken);
    EXPECT_FALSE(free_for_others(dir.path()));
  }
  EXPECT_TRUE(free_for_others(dir.path()));
  EXPECT_EQ(test::list_dir(dir.path()), "") << "the lock leaves no file behind";
}

TEST(FolderLock, WaitsForAnotherProcessAndSaysSoOnce) {
  TempDir dir;
  OtherProcess other(dir.path(), milliseconds(200));
  ASSERT_TRUE(other.held());
  int said = 0;
  const auto start = std::chrono::steady_clock::now();
  const FolderLock lock = FolderLock::take(dir.path(), [&said] { ++said; });
  EXPECT_EQ(lock.state(), FolderLock::State::taken);
  EXPECT_EQ(said, 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(150));
  // Not a word when nobody else holds it.
  FolderLock none;
  EXPECT_FALSE(none.holds());
  TempDir free_folder;
  said = 0;
  EXPECT_EQ(FolderLock::take(free_folder.path(), [&said] { ++said; }).state(), FolderLock::State::taken);
  EXPECT_EQ(said, 0);
}

TEST(FolderLock, ABoundedTakeAnswersBusyAfterItsLimitAndTakesItWhenFree) {
  TempDir dir;
  OtherProcess other(dir.path());
  ASSERT_TRUE(other.held());
  const auto start = std::chrono::steady_clock::now();
  const FolderLock busy = FolderLock::take_within(dir.path(), milliseconds(100));
  EXPECT_EQ(busy.state(), FolderLock::State::busy);
  EXPECT_FALSE(busy.holds());
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(100));
  other.let_go();
  const FolderLock taken = FolderLock::take_within(dir.path(), milliseconds(100));
  EXPECT_EQ(taken.state(), FolderLock::State::taken);
}

// A file system without locks (a network share), or a folder that cannot
// be opened: the run goes on without the lock.
TEST(FolderLock, AFolderThatCannotBeLockedIsNoFailure) {
  TempDir dir;
  for (const auto& [call, error] : {std::pair{FileCall::flock, ENOLCK}, std::pair{FileCall::flock, EOPNOTSUPP},
                                    std::pair{FileCall::open, EACCES}, std::pair{FileCall::fstat, EIO}}) {
    FaultyFileOps failing(call, 1, error);
    ScopedFileOps installed(failing);
    const FolderLock lock = FolderLock::take(dir.path(), [] { ADD_FAILURE() << "no wait without a lock"; });
    EXPECT_EQ(lock.state(), FolderLock::State::unlockable) << test::name_of(call) << " " << error;
    EXPECT_EQ(lock.error(), error) << "the handle tells why";
    EXPECT_TRUE(failing.fired());
    EXPECT_EQ(failing.count(FileCall::open), failing.count(FileCall::close) + (call == FileCall::open ? 1 : 0))
        << "the folder is not left open";
  }
  EXPECT_TRUE(free_for_others(dir.path()));
  EXPECT_EQ(FolderLock::take(dir.file("no such folder")).state(), FolderLock::State::unlockable);
}

// A program the process starts does not inherit the lock: when the
// process ends, the lock is free although the program still runs.
TEST(FolderLock, AProgramTheProcessStartsDoesNotInheritTheLock) {
  TempDir dir;
  // `child` tells the program's process id; `started` ends when the
  // program runs (its end is closed by the exec).
  int child[2], started[2];
  ASSERT_EQ(pipe(child), 0);
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    close(started[0]);
    const FolderLock lock = FolderLock::take(dir.path());
    if (lock.state() != FolderLock::State::taken) _exit(1);
    const pid_t program = fork();
    if (program == 0) {
      execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(started[1]);
    if (write(child[1], &program, sizeof program) != static_cast<ssize_t>(sizeof program)) _exit(1);
    _exit(0);  // ends without letting the lock go
  }
  close(child[1]);
  close(started[1]);
  pid_t program = -1;
  ASSERT_EQ(read(child[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  close(child[0]);
  char c;
  EXPECT_EQ(read(started[0], &c, 1), 0) << "the program runs";
  close(started[0]);
  int status = 0;
  waitpid(holder, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(free_for_others(dir.path()));
  kill(program, SIGKILL);
}

}  // namespace
}  // namespace brovik
