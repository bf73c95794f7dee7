// SPDX-License-Identifier: GPL-3.0-or-later
// The file-system calls of the program, behind one small interface.
//
// ByteStream, the stage convention, the target files, the folder lock, the
// chain's removal and same-file checks and the look-up of the templates
// reach the file system only through file_ops(). The program runs on
// the POSIX calls; a test installs a FileOps of its own (one that fails a
// chosen call, say) for the time of a test with ScopedFileOps. The binding
// is the process's view of the file system, not run state: nothing else is
// kept in it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brovik {

// Every call behaves as the POSIX call of the same name: on failure it
// returns -1 and leaves the reason in errno. Paths are relative to the
// working directory; open takes the POSIX flags (O_RDONLY, O_CREAT, O_EXCL,
// O_NOFOLLOW, O_NONBLOCK, O_DIRECTORY, ...).
class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buf, std::size_t n) = 0;
  virtual ssize_t write(int fd, const void* buf, std::size_t n) = 0;
  virtual off_t lseek(int fd, off_t offset, int whence) = 0;
  virtual int fstat(int fd, struct stat* st) = 0;
  virtual int stat(const char* path, struct stat* st) = 0;
  virtual int lstat(const char* path, struct stat* st) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  // As faccessat(AT_FDCWD, path, mode, AT_EACCESS): the effective user's
  // right to read (R_OK) or write (W_OK) the file.
  virtual int access(const char* path, int mode) = 0;
  // The advisory lock of an open file (LOCK_EX, LOCK_NB, LOCK_UN).
  virtual int flock(int fd, int operation) = 0;
  // The destination of a symbolic link, not NUL-terminated (at most
  // PATH_MAX - 1 bytes are asked for, so that the caller can end it).
  virtual ssize_t readlink(const char* path, char (&buf)[PATH_MAX]) = 0;
  // The path with every link, "." and ".." resolved into `resolved`;
  // nullptr on failure.
  virtual char* realpath(const char* path, char (&resolved)[PATH_MAX]) = 0;
  // The names in the folder, "." and ".." left out (opendir, readdir).
  virtual int list_folder(const char* path, std::vector<std::string>& names) = 0;
};

// File sizes and positions are 64-bit whatever the platform's default.
static_assert(sizeof(off_t) == 8, "off_t must hold 64-bit file positions");

// The POSIX calls themselves.
FileOps& posix_file_ops();

// Deletes the name if it leads (itself, not through a link) to the file of
// this device and inode, which the caller created; a name that leads
// nowhere or to another file is left as it is. True unless the file could
// not be deleted (errno then says why). Only lstat and unlink are called,
// so that a signal handler may call it.
bool remove_if_same_file(const char* path, std::uint64_t device, std::uint64_t inode) noexcept;

// The file system the program works on: posix_file_ops() unless another
// was installed.
FileOps& file_ops();

// Installs `ops` as the file system (nullptr: the POSIX calls again).
// Returns the one installed before.
FileOps* set_file_ops(FileOps* ops);

// Installs a FileOps for its lifetime and puts the previous one back.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& ops) : previous_(set_file_ops(&ops)) {}
  ~ScopedFileOps() { set_file_ops(previous_); }
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

}  // namespace brovik
