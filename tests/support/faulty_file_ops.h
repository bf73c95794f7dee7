// SPDX-License-Identifier: GPL-3.0-or-later
// A file system for tests: every call goes to the POSIX calls, except that
// the n-th call of one chosen kind fails with a chosen errno (or, for a
// read, finds the end of the file early, as if the file had shrunk). It
// counts the calls of every kind and remembers what the failed one was made
// on. Installed with ScopedFileOps.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "io/file_ops.h"

namespace brovik::test {

enum class FileCall {
  open, read, write, lseek, fstat, stat, lstat, fchmod, fsync, close, unlink, rename, access, flock, readlink, realpath,
  list_folder
};
inline constexpr std::array kFileCalls = {FileCall::open,   FileCall::read,     FileCall::write,   FileCall::lseek,
                                          FileCall::fstat,  FileCall::stat,     FileCall::lstat,   FileCall::fchmod,
                                          FileCall::fsync,  FileCall::close,    FileCall::unlink,  FileCall::rename,
                                          FileCall::access, FileCall::flock,    FileCall::readlink, FileCall::realpath,
                                          FileCall::list_folder};
const char* name_of(FileCall call);

// The call that was made to fail.
struct FailedCall {
  FileCall call = FileCall::open;
  std::string path;       // the path it named, or the path its descriptor was opened by
  bool writing = false;   // the open, or the descriptor's open, was for writing
  int nth_on_file = 0;    // 1 when it was the first call of its kind on that descriptor
  std::size_t calls_before = 0;  // calls of any kind before it
  int opens_before = 0;          // opens before it
};

class FaultyFileOps final : public FileOps {
 public:
  // Fails nothing; only counts.
  FaultyFileOps() = default;
  // Fails the n-th call (1-based) of `call` with errno `error`.
  FaultyFileOps(FileCall call, int n, int error) : call_(call), n_(n), error_(error) {}
  // The n-th read delivers 0 bytes: the file ends there.
  static FaultyFileOps ending_early(int n) {
    FaultyFileOps ops(FileCall::read, n, 0);
    ops.early_end_ = true;
    return ops;
  }

  // Called when the call fails, before it returns (to note what the run
  // had done by then).
  std::function<void()> on_fail;

  bool fired() const { return fired_; }
  const FailedCall& failed() const { return failed_; }
  int count(FileCall call) const { return counts_[static_cast<std::size_t>(call)]; }

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buf, std::size_t n) override;
  ssize_t write(int fd, const void* buf, std::size_t n) override;
  off_t lseek(int fd, off_t offset, int whence) override;
  int fstat(int fd, struct stat* st) override;
  int stat(const char* path, struct stat* st) override;
  int lstat(const char* path, struct stat* st) override;
  int fchmod(int fd, mode_t mode) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int unlink(const char* path) override;
  int rename(const char* from, const char* to) override;
  int access(const char* path, int mode) override;
  int flock(int fd, int operation) override;
  ssize_t readlink(const char* path, char (&buf)[PATH_MAX]) override;
  char* realpath(const char* path, char (&resolved)[PATH_MAX]) override;
  int list_folder(const char* path, std::vector<std::string>& names) override;

 private:
  struct OpenFile {
    std::string path;
    bool writing = false;
    std::array<int, kFileCalls.size()> counts{};
  };
  // Counts the call; true when it is the one to fail (errno is then set).
  bool fails(FileCall call, const std::string& path, bool writing, int nth_on_file);
  bool fails_on(FileCall call, int fd);

  FileCall call_ = FileCall::open;
  int n_ = 0;
  int error_ = 0;
  bool early_end_ = false;
  bool fired_ = false;
  FailedCall failed_;
  std::array<int, kFileCalls.size()> counts_{};
  std::size_t calls_ = 0;
  std::map<int, OpenFile> open_files_;
};

}  // namespace brovik::test
