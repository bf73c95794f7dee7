// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/file_ops.h"

#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brovik {

namespace {

// Routes file operations through a replaceable FileOps object. file_ops() makes the choice at each
// call: the installed pointer if there is one, else the single PosixFileOps, whose methods forward
// to the system calls and leave errno as those set it. set_file_ops() swaps the pointer and hands
// back the former one, so nested replacements can be undone in reverse order.
// remove_if_same_file() goes through the same choice, so a replacement sees its lstat and unlink
// too.
class PosixFileOps final : public FileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t read(int fd, void* buf, std::size_t n) override { return ::read(fd, buf, n); }
  ssize_t write(int fd, const void* buf, std::size_t n) override { return ::write(fd, buf, n); }
  off_t lseek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }
  int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int stat(const char* path, struct stat* st) override { return ::stat(path, st); }
  int lstat(const char* path, struct stat* st) override { return ::lstat(path, st); }
  int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int fsync(int fd) override { return ::fsync(fd); }
  int close(int fd) override { return ::close(fd); }
  int unlink(const char* path) override { return ::unlink(path); }
  int rename(const char* from, const char* to) override { return ::rename(from, to); }
  // Plain access() would judge by the real user id; AT_EACCESS judges by the effective one, which
  // open() goes by as well.
  int access(const char* path, int mode) override { return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS); }
  int flock(int fd, int operation) override { return ::flock(fd, operation); }
  ssize_t readlink(const char* path, char (&buf)[PATH_MAX]) override { return ::readlink(path, buf, sizeof buf - 1); }
  // Resolved into a buffer of its own, whose size the fortified call knows.
  char* realpath(const char* path, char (&resolved)[PATH_MAX]) override {
    char found[PATH_MAX];
    if (::realpath(path, found) == nullptr) return nullptr;
    std::memcpy(resolved, found, sizeof found);
    return resolved;
  }
  int list_folder(const char* path, std::vector<std::string>& names) override {
    DIR* dir = ::opendir(path);
    if (dir == nullptr) return -1;
    names.clear();
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call, since push_back may have changed it in between.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
      errno = 0;
    }
    // Saved because closedir may overwrite it. On failure names keeps the entries read so far.
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0 ? 0 : -1;
  }
};

// The process's binding; null means the POSIX calls.
FileOps* installed = nullptr;

}  // namespace

FileOps& posix_file_ops() {
  static PosixFileOps ops;
  return ops;
}

FileOps& file_ops() { return installed != nullptr ? *installed : posix_file_ops(); }

bool remove_if_same_file(const char* path, std::uint64_t device, std::uint64_t inode) noexcept {
  FileOps& ops = file_ops();
  struct stat st {};
  if (ops.lstat(path, &st) != 0) return errno == ENOENT;
  if (static_cast<std::uint64_t>(st.st_dev) != device || static_cast<std::uint64_t>(st.st_ino) != inode) return true;
  // The name may vanish between lstat and unlink; ENOENT then still counts as success.
  return ops.unlink(path) == 0 || errno == ENOENT;
}

FileOps* set_file_ops(FileOps* ops) {
  FileOps* previous = installed;
  installed = ops;
  return previous;
}

}  // namespace brovik
