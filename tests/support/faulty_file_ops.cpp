// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/faulty_file_ops.h"

#include <cerrno>

namespace brovik::test {

static_assert(kFileCalls.size() == 17);

const char* name_of(FileCall call) {
  switch (call) {
    case FileCall::open: return "open";
    case FileCall::read: return "read";
    case FileCall::write: return "write";
    case FileCall::lseek: return "lseek";
    case FileCall::fstat: return "fstat";
    case FileCall::stat: return "stat";
    case FileCall::lstat: return "lstat";
    case FileCall::fchmod: return "fchmod";
    case FileCall::fsync: return "fsync";
    case FileCall::close: return "close";
    case FileCall::unlink: return "unlink";
    case FileCall::rename: return "rename";
    case FileCall::access: return "access";
    case FileCall::flock: return "flock";
    case FileCall::readlink: return "readlink";
    case FileCall::realpath: return "realpath";
    case FileCall::list_folder: return "list_folder";
  }
  return "?";
}

// Every override comes through here, directly or by way of fails_on(), before the real call is
// made. Numbers start at 1, so a default-constructed object with n_ = 0 never matches and only
// counts.
bool FaultyFileOps::fails(FileCall call, const std::string& path, bool writing, int nth_on_file) {
  const int nth = ++counts_[static_cast<std::size_t>(call)];
  ++calls_;
  if (fired_ || call != call_ || nth != n_) return false;
  // Set before on_fail runs, so calls the hook makes through this object are counted but cannot
  // fail in turn.
  fired_ = true;
  // The counter already includes the current call, so a failing open is taken off again: when the
  // third open fails, 2 came before it; when a write fails after three opens, 3 did.
  const int opens = counts_[static_cast<std::size_t>(FileCall::open)] - (call == FileCall::open ? 1 : 0);
  failed_ = {call, path, writing, nth_on_file, calls_ - 1, opens};
  if (on_fail) on_fail();
  // Set after the hook, which may itself change errno.
  errno = error_;
  return true;
}

bool FaultyFileOps::fails_on(FileCall call, int fd) {
  const auto it = open_files_.find(fd);
  // A descriptor not opened through this object still counts towards the n-th call, but is
  // reported with no path and number 0.
  if (it == open_files_.end()) return fails(call, "", false, 0);
  OpenFile& f = it->second;
  const int nth_on_file = ++f.counts[static_cast<std::size_t>(call)];
  return fails(call, f.path, f.writing, nth_on_file);
}

int FaultyFileOps::open(const char* path, int flags, mode_t mode) {
  // The access mode is a masked value, not a single flag: O_WRONLY and O_RDWR both count as
  // writing.
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (fails(FileCall::open, path, writing, 1)) return -1;
  const int fd = posix_file_ops().open(path, flags, mode);
  // Starts the descriptor's counters at zero, also when the system hands out a number used before.
  if (fd >= 0) open_files_[fd] = OpenFile{path, writing, {}};
  return fd;
}

ssize_t FaultyFileOps::read(int fd, void* buf, std::size_t n) {
  // An early end returns 0, which a reader takes for the end of the file, and the real read is not
  // made.
  if (fails_on(FileCall::read, fd)) return early_end_ ? 0 : -1;
  return posix_file_ops().read(fd, buf, n);
}

ssize_t FaultyFileOps::write(int fd, const void* buf, std::size_t n) {
  if (fails_on(FileCall::write, fd)) return -1;
  return posix_file_ops().write(fd, buf, n);
}

off_t FaultyFileOps::lseek(int fd, off_t offset, int whence) {
  if (fails_on(FileCall::lseek, fd)) return -1;
  return posix_file_ops().lseek(fd, offset, whence);
}

int FaultyFileOps::fstat(int fd, struct stat* st) {
  if (fails_on(FileCall::fstat, fd)) return -1;
  return posix_file_ops().fstat(fd, st);
}

int FaultyFileOps::stat(const char* path, struct stat* st) {
  if (fails(FileCall::stat, path, false, 1)) return -1;
  return posix_file_ops().stat(path, st);
}

int FaultyFileOps::lstat(const char* path, struct stat* st) {
  if (fails(FileCall::lstat, path, false, 1)) return -1;
  return posix_file_ops().lstat(path, st);
}

int FaultyFileOps::fchmod(int fd, mode_t mode) {
  if (fails_on(FileCall::fchmod, fd)) return -1;
  return posix_file_ops().fchmod(fd, mode);
}

int FaultyFileOps::fsync(int fd) {
  if (fails_on(FileCall::fsync, fd)) return -1;
  return posix_file_ops().fsync(fd);
}

// A failed close still releases the descriptor, as it does on Linux.
int FaultyFileOps::close(int fd) {
  // Has to come before the erase, since fails_on() looks up the path and counters by descriptor.
  const bool fail = fails_on(FileCall::close, fd);
  open_files_.erase(fd);
  // The real close below may overwrite the errno chosen for the failure, so it is kept and put
  // back.
  const int saved = errno;
  const int r = posix_file_ops().close(fd);
  if (!fail) return r;
  errno = saved;
  return -1;
}

int FaultyFileOps::unlink(const char* path) {
  if (fails(FileCall::unlink, path, false, 1)) return -1;
  return posix_file_ops().unlink(path);
}

int FaultyFileOps::rename(const char* from, const char* to) {
  // A failed rename is recorded under its source path; the target is not noted.
  if (fails(FileCall::rename, from, false, 1)) return -1;
  return posix_file_ops().rename(from, to);
}

}  // namespace brovik::test

namespace brovik::test {

int FaultyFileOps::access(const char* path, int mode) {
  if (fails(FileCall::access, path, false, 1)) return -1;
  return posix_file_ops().access(path, mode);
}

int FaultyFileOps::flock(int fd, int operation) {
  if (fails_on(FileCall::flock, fd)) return -1;
  return posix_file_ops().flock(fd, operation);
}

ssize_t FaultyFileOps::readlink(const char* path, char (&buf)[PATH_MAX]) {
  if (fails(FileCall::readlink, path, false, 1)) return -1;
  return posix_file_ops().readlink(path, buf);
}

char* FaultyFileOps::realpath(const char* path, char (&resolved)[PATH_MAX]) {
  if (fails(FileCall::realpath, path, false, 1)) return nullptr;
  return posix_file_ops().realpath(path, resolved);
}

int FaultyFileOps::list_folder(const char* path, std::vector<std::string>& names) {
  if (fails(FileCall::list_folder, path, false, 1)) return -1;
  return posix_file_ops().list_folder(path, names);
}

}  // namespace brovik::test
