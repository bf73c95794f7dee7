// SPDX-License-Identifier: GPL-3.0-or-later
// The program with a slow file system, for the tests that interrupt a run
// in the middle of a stage. Only this test program has the slow seam; the
// variables below mean nothing to brovik itself.
//
//   BROVIK_SLOW_FILE  the first write to a file whose name (its last part)
//                     starts with this waits: first the file named by
//                     BROVIK_SLOW_MARK is created, to tell the test that the
//                     run is there, then the write waits until a signal has
//                     been noted, or BROVIK_SLOW_WAIT_MS (default 20000)
//                     milliseconds have passed, and goes on as usual.
//   BROVIK_SLOW_CALL  "fsync": the first fsync of such a file (or folder:
//                     "." names the working folder) waits instead, after
//                     the fsync.
//   BROVIK_SLOW_RESUME the wait also ends once the file of this name exists
//                     (the test has looked at the files it wanted to see).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/program.h"
#include "io/file_ops.h"
#include "io/interrupt.h"

namespace {

using brovik::FileOps;
using brovik::posix_file_ops;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class SlowFileOps final : public FileOps {
 public:
  SlowFileOps()
      : prefix_(variable("BROVIK_SLOW_FILE")),
        mark_(variable("BROVIK_SLOW_MARK")),
        wait_ms_(variable("BROVIK_SLOW_WAIT_MS").empty() ? 20000 : std::atoi(variable("BROVIK_SLOW_WAIT_MS").c_str())),
        at_fsync_(variable("BROVIK_SLOW_CALL") == "fsync"),
        resume_(variable("BROVIK_SLOW_RESUME")) {}

  int open(const char* path, int flags, mode_t mode) override {
    const int fd = posix_file_ops().open(path, flags, mode);
    std::string name(path);
    name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (fd >= 0 && !prefix_.empty() && (writing || at_fsync_) && name.rfind(prefix_, 0) == 0) slow_.insert(fd);
    return fd;
  }
  ssize_t write(int fd, const void* buf, std::size_t n) override {
    if (!at_fsync_ && !waited_ && slow_.count(fd) != 0) {
      waited_ = true;
      wait();
    }
    return posix_file_ops().write(fd, buf, n);
  }
  ssize_t read(int fd, void* buf, std::size_t n) override { return posix_file_ops().read(fd, buf, n); }
  off_t lseek(int fd, off_t offset, int whence) override { return posix_file_ops().lseek(fd, offset, whence); }
  int fstat(int fd, struct stat* st) override { return posix_file_ops().fstat(fd, st); }
  int stat(const char* path, struct stat* st) override { return posix_file_ops().stat(path, st); }
  int lstat(const char* path, struct stat* st) override { return posix_file_ops().lstat(path, st); }
  int fchmod(int fd, mode_t mode) override { return posix_file_ops().fchmod(fd, mode); }
  int fsync(int fd) override {
    const int r = posix_file_ops().fsync(fd);
    if (at_fsync_ && !waited_ && slow_.count(fd) != 0) {
      waited_ = true;
      wait();
    }
    return r;
  }
  int close(int fd) override {
    slow_.erase(fd);
    return posix_file_ops().close(fd);
  }
  int unlink(const char* path) override { return posix_file_ops().unlink(path); }
  int rename(const char* from, const char* to) override { return posix_file_ops().rename(from, to); }
  int access(const char* path, int mode) override { return posix_file_ops().access(path, mode); }
  int flock(int fd, int operation) override { return posix_file_ops().flock(fd, operation); }
  ssize_t readlink(const char* path, char (&buf)[PATH_MAX]) override { return posix_file_ops().readlink(path, buf); }
  char* realpath(const char* path, char (&resolved)[PATH_MAX]) override {
    return posix_file_ops().realpath(path, resolved);
  }
  int list_folder(const char* path, std::vector<std::string>& names) override {
    return posix_file_ops().list_folder(path, names);
  }

 private:
  void wait() const {
    if (!mark_.empty()) {
      const int fd = ::open(mark_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
    const timespec step{0, 10 * 1000 * 1000};
    for (int waited = 0; waited < wait_ms_ && brovik::caught_interrupt() == 0; waited += 10) {
      if (!resume_.empty() && ::access(resume_.c_str(), F_OK) == 0) break;
      nanosleep(&step, nullptr);
    }
  }

  std::string prefix_;
  std::string mark_;
  int wait_ms_;
  bool at_fsync_;
  std::string resume_;
  bool waited_ = false;
  std::set<int> slow_;
};

}  // namespace

int main(int argc, char** argv) {
  SlowFileOps slow;
  brovik::ScopedFileOps installed(slow);
  return brovik::run_program(argc, argv);
}
