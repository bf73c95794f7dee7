// SPDX-License-Identifier: GPL-3.0-or-later
// Files changed under a run, as other programs change them: rewritten in
// place with their times put back, or on a file system whose times do not
// tell (coarse timestamps: FAT, ext2 with small inodes, many shares).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "imagekit/image_file.h"
#include "support/forwarding_file_ops.h"

namespace brovik::test {

// A file system whose times never change: every file's modification and
// change time read as the same instant, to the nanosecond.
class CoarseTimes : public ForwardingFileOps {
 public:
  int fstat(int fd, struct stat* st) override { return frozen(posix().fstat(fd, st), st); }
  int stat(const char* path, struct stat* st) override { return frozen(posix().stat(path, st), st); }
  int lstat(const char* path, struct stat* st) override { return frozen(posix().lstat(path, st), st); }

 private:
  static int frozen(int r, struct stat* st) {
    if (r == 0) st->st_mtim = st->st_ctim = st->st_atim = {1700000000, 0};
    return r;
  }
};

// Writes the bytes over the file from its first byte, in place (the same
// inode, not truncated first), and, when told, puts its modification time
// back as touch -r does (the change time cannot be put back).
inline bool rewrite_in_place(const std::string& path, const imagekit::Bytes& bytes, bool times_put_back) {
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  const timespec times[2] = {before.st_atim, before.st_mtim};
  const bool timed = !times_put_back || ::futimens(fd, times) == 0;
  ::close(fd);
  return written && timed;
}

}  // namespace brovik::test
