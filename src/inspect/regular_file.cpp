// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_ops.h"

namespace brovik::inspect {

namespace {

// Opens a regular file and hands it out in chunks through one reused buffer. The kind of file is
// checked by name before the open and again on the descriptor, and both checks share one mapping
// to OpenError. After open(), next() delivers chunks until it returns an empty span, and rewind()
// starts another pass. A read or seek failure, or an end at another place than the size taken at
// the open, sets a flag that stays set and blocks further reading.
OpenError kind_error(mode_t mode) {
  if (S_ISREG(mode)) return OpenError::none;
  if (S_ISDIR(mode)) return OpenError::folder;
  if (S_ISFIFO(mode)) return OpenError::fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return OpenError::device;
  if (S_ISSOCK(mode)) return OpenError::socket;
  return OpenError::other_kind;
}

OpenError errno_error(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return OpenError::missing;
    case EACCES:
    case EPERM:
      return OpenError::no_access;
    default:
      return OpenError::cannot_open;
  }
}

}  // namespace

std::string_view open_error_text(OpenError error) {
  switch (error) {
    case OpenError::none: return "";
    case OpenError::missing: return "gibt es nicht";
    case OpenError::folder: return "ist ein Ordner";
    case OpenError::fifo: return "ist ein FIFO (benannte Pipe), keine normale Datei";
    case OpenError::device: return "ist ein Ger\xE4t, keine normale Datei";
    case OpenError::socket: return "ist ein Socket, keine normale Datei";
    case OpenError::other_kind: return "ist keine normale Datei";
    case OpenError::no_access: return "keine Leserechte";
    case OpenError::cannot_open: return "kann nicht ge\xF6" "ffnet werden";
  }
  return "";
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) file_ops().close(fd_);
}

OpenError RegularFile::open(const std::string& name) {
  // The kind first: a folder, FIFO or device is not even opened.
  struct stat st {};
  if (file_ops().stat(name.c_str(), &st) != 0) return errno_error(errno);
  if (const OpenError e = kind_error(st.st_mode); e != OpenError::none) return e;
  // Without blocking, in case the name now leads to a FIFO; its kind is
  // looked at again on the open file.
  const int fd = file_ops().open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) return errno_error(errno);
  if (file_ops().fstat(fd, &st) != 0) {
    file_ops().close(fd);
    return OpenError::cannot_open;
  }
  if (const OpenError e = kind_error(st.st_mode); e != OpenError::none) {
    file_ops().close(fd);
    return e;
  }
  // Stored only after the checks have passed; the failing paths close the descriptor themselves,
  // and the destructor then finds -1.
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  // Left uninitialised, which works because next() hands out just the bytes it has filled.
  buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkSize);
  return OpenError::none;
}

bool RegularFile::rewind() {
  if (fd_ < 0 || read_failed_) return false;
  if (file_ops().lseek(fd_, 0, SEEK_SET) != 0) {
    read_failed_ = true;
    return false;
  }
  chunk_offset_ = delivered_ = 0;
  at_end_ = false;
  return true;
}

std::span<const std::uint8_t> RegularFile::next() {
  if (fd_ < 0 || at_end_ || read_failed_) return {};
  std::size_t filled = 0;
  // read() may return fewer bytes than asked for, so it is repeated until the chunk is full or the
  // file ends.
  while (filled < kChunkSize) {
    const ssize_t r = file_ops().read(fd_, buffer_.get() + filled, kChunkSize - filled);
    if (r < 0) {
      // A signal interrupted the call before it read anything; this is no read error.
      if (errno == EINTR) continue;
      read_failed_ = true;
      return {};
    }
    if (r == 0) {
      // A file of exactly 65536 bytes gets here on the second call: the first fills the chunk
      // without seeing the end, the second reads 0 bytes and returns an empty span.
      at_end_ = true;
      // A file that grew or shrank while it was read is not what its size said.
      if (delivered_ + filled != size_) read_failed_ = true;
      break;
    }
    filled += static_cast<std::size_t>(r);
  }
  // Taken before delivered_ grows, so it is the offset of this chunk's first byte.
  chunk_offset_ = delivered_;
  delivered_ += filled;
  return {buffer_.get(), filled};
}

}  // namespace brovik::inspect
