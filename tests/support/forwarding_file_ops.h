// SPDX-License-Identifier: GPL-3.0-or-later
// A file system for tests that passes every call to the POSIX calls: a test
// overrides the one call it wants to disturb (fail it for one path, change
// a file just before it). Installed with ScopedFileOps.
#pragma once

#include "io/file_ops.h"

namespace brovik::test {

class ForwardingFileOps : public FileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override { return posix().open(path, flags, mode); }
  ssize_t read(int fd, void* buf, std::size_t n) override { return posix().read(fd, buf, n); }
  ssize_t write(int fd, const void* buf, std::size_t n) override { return posix().write(fd, buf, n); }
  off_t lseek(int fd, off_t offset, int whence) override { return posix().lseek(fd, offset, whence); }
  int fstat(int fd, struct stat* st) override { return posix().fstat(fd, st); }
  int stat(const char* path, struct stat* st) override { return posix().stat(path, st); }
  int lstat(const char* path, struct stat* st) override { return posix().lstat(path, st); }
  int fchmod(int fd, mode_t mode) override { return posix().fchmod(fd, mode); }
  int fsync(int fd) override { return posix().fsync(fd); }
  int close(int fd) override { return posix().close(fd); }
  int unlink(const char* path) override { return posix().unlink(path); }
  int rename(const char* from, const char* to) override { return posix().rename(from, to); }
  int access(const char* path, int mode) override { return posix().access(path, mode); }
  int flock(int fd, int operation) override { return posix().flock(fd, operation); }
  ssize_t readlink(const char* path, char (&buf)[PATH_MAX]) override { return posix().readlink(path, buf); }
  char* realpath(const char* path, char (&resolved)[PATH_MAX]) override { return posix().realpath(path, resolved); }
  int list_folder(const char* path, std::vector<std::string>& names) override {
    return posix().list_folder(path, names);
  }

 protected:
  static FileOps& posix() { return posix_file_ops(); }
};

}  // namespace brovik::test
