// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/byte_stream.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "io/file_ops.h"
#include "io/interrupt.h"

namespace brovik {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

bool is_whole_file_name(const std::string& name) { return name.find('\0') == std::string::npos; }

ByteStream ByteStream::open_read(const std::string& name) {
  ByteStream s;
  s.mode_ = Mode::read;
  // Once interrupted, nothing is opened any more (io/interrupt.h): that is
  // no refusal of the file.
  if (caught_interrupt() != 0) return s;  // status stays kStreamOpenFailed
  if (!is_whole_file_name(name)) {
    s.refusal_ = {FileAttempt::read, EINVAL};
    return s;
  }
  FileOps& ops = file_ops();
  // O_NONBLOCK: the open of a FIFO does not wait for a writer; fstat then
  // tells that it is no file. Reads of a regular file never wait anyway.
  const int fd = ops.open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    s.refusal_ = {FileAttempt::read, errno};
    return s;  // status stays kStreamOpenFailed
  }
  struct stat st {};
  const bool looked_up = ops.fstat(fd, &st) == 0;
  if (!looked_up || !S_ISREG(st.st_mode)) {
    if (!looked_up) {
      s.refusal_ = {FileAttempt::read, errno};
    } else if (S_ISDIR(st.st_mode)) {
      s.refusal_ = {FileAttempt::read, EISDIR};
    } else {
      s.refusal_ = {FileAttempt::read, 0, true};
    }
    ops.close(fd);
    return s;
  }
  s.fd_ = fd;
  s.status_ = kStreamOk;
  s.opened_size_ = st.st_size;
  s.opened_mtime_ = st.st_mtim;
  s.opened_mode_ = st.st_mode & 07777;
  s.device_ = st.st_dev;
  s.inode_ = st.st_ino;
  s.buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  s.read_next_ = s.read_end_ = s.buffer_.get();
  return s;
}

ByteStream ByteStream::create(const std::string& name) {
  ByteStream s;
  s.mode_ = Mode::write;
  if (caught_interrupt() != 0) return s;
  if (!is_whole_file_name(name)) {
    s.refusal_ = {FileAttempt::create, EINVAL};
    return s;
  }
  const int fd = file_ops().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    s.refusal_ = {FileAttempt::create, errno};
    return s;
  }
  s.fd_ = fd;
  s.status_ = kStreamOk;
  s.buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  s.write_next_ = s.buffer_.get();
  s.write_end_ = s.buffer_.get() + kBufferSize;
  return s;
}

// The buffer's heap block moves with the pointer, so the pointers into it
// stay valid.
ByteStream::ByteStream(ByteStream&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      mode_(std::exchange(o.mode_, Mode::none)),
      status_(o.status_),
      refusal_(o.refusal_),
      write_failed_(o.write_failed_),
      read_failed_(o.read_failed_),
      at_eof_(o.at_eof_),
      opened_size_(o.opened_size_),
      opened_mtime_(o.opened_mtime_),
      opened_mode_(o.opened_mode_),
      file_offset_(o.file_offset_),
      device_(o.device_),
      inode_(o.inode_),
      buffer_(std::move(o.buffer_)),
      read_next_(std::exchange(o.read_next_, nullptr)),
      read_end_(std::exchange(o.read_end_, nullptr)),
      write_next_(std::exchange(o.write_next_, nullptr)),
      write_end_(std::exchange(o.write_end_, nullptr)) {}

ByteStream& ByteStream::operator=(ByteStream&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = std::exchange(o.fd_, -1);
    mode_ = std::exchange(o.mode_, Mode::none);
    status_ = o.status_;
    refusal_ = o.refusal_;
    write_failed_ = o.write_failed_;
    read_failed_ = o.read_failed_;
    at_eof_ = o.at_eof_;
    opened_size_ = o.opened_size_;
    opened_mtime_ = o.opened_mtime_;
    opened_mode_ = o.opened_mode_;
    file_offset_ = o.file_offset_;
    device_ = o.device_;
    inode_ = o.inode_;
    buffer_ = std::move(o.buffer_);
    read_next_ = std::exchange(o.read_next_, nullptr);
    read_end_ = std::exchange(o.read_end_, nullptr);
    write_next_ = std::exchange(o.write_next_, nullptr);
    write_end_ = std::exchange(o.write_end_, nullptr);
  }
  return *this;
}

ByteStream::~ByteStream() { close(); }

void ByteStream::fail(std::int16_t status) {
  if (status_ == kStreamOk) status_ = status;
  if (mode_ == Mode::write) write_failed_ = true;
  if (mode_ == Mode::read && status != kStreamShortRead) read_failed_ = true;
  // Every later read delivers zeros and every later write is dropped.
  read_next_ = read_end_;
  write_end_ = write_next_;
}

// Makes at least `need` unread bytes available in the buffer if the file
// still has them. Returns false on a file-system error. A file that ends
// before the length it had when it was opened has shrunk: that is a failed
// read too.
bool ByteStream::refill(std::size_t need) {
  std::uint8_t* base = buffer_.get();
  const std::size_t kept = buffered();
  std::memmove(base, read_next_, kept);
  read_next_ = base;
  read_end_ = base + kept;
  while (buffered() < need && !at_eof_) {
    // An interrupted stage reads nothing more: it comes to its end at once.
    if (caught_interrupt() != 0) return false;
    const ssize_t r = file_ops().read(fd_, read_end_, kBufferSize - buffered());
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) {
      at_eof_ = true;
      if (file_offset_ < opened_size_) return false;
    }
    read_end_ += r;
    file_offset_ += r;
  }
  return true;
}

std::size_t ByteStream::read_range_refilling(std::span<std::uint8_t> dst) {
  std::size_t got = 0;
  if (status_ == kStreamOk && mode_ == Mode::read) {
    while (got < dst.size()) {
      if (buffered() == 0 && !refill(1)) {
        fail(kStreamIoError);
        break;
      }
      if (buffered() == 0) {
        fail(kStreamShortRead);
        break;
      }
      const std::size_t n = std::min(buffered(), dst.size() - got);
      std::memcpy(dst.data() + got, read_next_, n);
      read_next_ += n;
      got += n;
    }
  }
  if (got < dst.size()) std::memset(dst.data() + got, 0, dst.size() - got);
  return got;
}

std::int64_t ByteStream::pass_over(std::int64_t n) {
  if (status_ != kStreamOk || mode_ != Mode::read || n <= 0) return 0;
  std::int64_t passed = 0;
  const auto take_buffered = [&] {
    const auto k = static_cast<std::size_t>(std::min<std::int64_t>(n - passed, static_cast<std::int64_t>(buffered())));
    read_next_ += k;
    passed += static_cast<std::int64_t>(k);
  };
  take_buffered();
  // What lies beyond the buffer, up to the length the file had when it was
  // opened, is passed over by moving the file position when it is more than
  // a buffer's worth (a shorter run is read with the next buffer anyway).
  const std::int64_t beyond = std::min(n - passed, opened_size_ - file_offset_);
  if (beyond >= static_cast<std::int64_t>(kBufferSize)) {
    const off_t at = file_ops().lseek(fd_, static_cast<off_t>(beyond), SEEK_CUR);
    if (at < 0) {
      fail(kStreamIoError);
      return passed;
    }
    file_offset_ = at;
    passed += beyond;
  }
  // The rest is read through the buffer, as a read of it would.
  while (passed < n) {
    if (!refill(1)) {
      fail(kStreamIoError);
      break;
    }
    if (buffered() == 0) {
      fail(kStreamShortRead);
      break;
    }
    take_buffered();
  }
  return passed;
}

bool ByteStream::flush() {
  if (mode_ != Mode::write || fd_ < 0) return !write_failed_;
  const std::uint8_t* data = buffer_.get();
  std::size_t pending = write_failed_ ? 0 : static_cast<std::size_t>(write_next_ - data);
  while (pending > 0) {
    if (caught_interrupt() != 0) {
      fail(kStreamIoError);
      break;
    }
    const ssize_t w = file_ops().write(fd_, data, pending);
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(errno == ENOSPC ? kStreamShortWrite : kStreamIoError);
      break;
    }
    if (w == 0) {
      fail(kStreamShortWrite);
      break;
    }
    data += w;
    pending -= static_cast<std::size_t>(w);
  }
  write_next_ = buffer_.get();
  write_end_ = write_failed_ ? write_next_ : buffer_.get() + kBufferSize;
  return !write_failed_;
}

void ByteStream::write_range_flushing(std::span<const std::uint8_t> src) {
  if (status_ != kStreamOk || mode_ != Mode::write) return;
  std::size_t done = 0;
  while (done < src.size()) {
    if (write_next_ == write_end_ && !flush()) return;
    const std::size_t n = std::min(static_cast<std::size_t>(write_end_ - write_next_), src.size() - done);
    std::memcpy(write_next_, src.data() + done, n);
    write_next_ += n;
    done += n;
  }
}

void ByteStream::put_zeros(std::int64_t n) {
  if (status_ != kStreamOk || mode_ != Mode::write) return;
  while (n > 0) {
    if (write_next_ == write_end_ && !flush()) return;
    const auto k = static_cast<std::size_t>(std::min<std::int64_t>(n, write_end_ - write_next_));
    std::memset(write_next_, 0, k);
    write_next_ += k;
    n -= static_cast<std::int64_t>(k);
  }
}

std::int64_t ByteStream::size() {
  if (status_ != kStreamOk || fd_ < 0) return -1;
  struct stat st {};
  if (file_ops().fstat(fd_, &st) != 0) {
    fail(kStreamIoError);
    return -1;
  }
  std::int64_t length = st.st_size;
  if (mode_ == Mode::write) length += write_next_ - buffer_.get();
  return length;
}

bool ByteStream::rewind() {
  if (mode_ != Mode::read || fd_ < 0) return false;
  if (read_failed_) return false;
  if (file_ops().lseek(fd_, 0, SEEK_SET) != 0) {
    fail(kStreamIoError);
    return false;
  }
  // The end of the file that the first walk met is no failure of the next.
  status_ = kStreamOk;
  at_eof_ = false;
  file_offset_ = 0;
  read_next_ = read_end_ = buffer_.get();
  return true;
}

bool ByteStream::unchanged() {
  if (mode_ != Mode::read || fd_ < 0) return false;
  struct stat st {};
  if (file_ops().fstat(fd_, &st) != 0) {
    fail(kStreamIoError);
    return false;
  }
  return st.st_size == opened_size_ && st.st_mtim.tv_sec == opened_mtime_.tv_sec &&
         st.st_mtim.tv_nsec == opened_mtime_.tv_nsec;
}

bool ByteStream::written_identity(FileIdentity& identity) {
  if (mode_ != Mode::write || fd_ < 0 || status_ != kStreamOk || !flush()) return false;
  struct stat st {};
  if (file_ops().fstat(fd_, &st) != 0) {
    fail(kStreamIoError);
    return false;
  }
  identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size};
  return true;
}

bool ByteStream::is_file(const struct stat& st) const {
  return fd_ >= 0 && device_ == static_cast<std::uint64_t>(st.st_dev) && inode_ == static_cast<std::uint64_t>(st.st_ino);
}

bool ByteStream::sync() {
  if (mode_ != Mode::write || fd_ < 0) return !write_failed_;
  if (status_ == kStreamOk && flush() && file_ops().fsync(fd_) != 0) fail(kStreamIoError);
  return !write_failed_;
}

void ByteStream::set_mode(mode_t mode) {
  if (mode_ != Mode::write || fd_ < 0) return;
  if (status_ == kStreamOk) flush();
  file_ops().fchmod(fd_, mode);
}

bool ByteStream::close() {
  if (fd_ < 0) {
    mode_ = Mode::none;
    return !write_failed_;
  }
  if (mode_ == Mode::write && status_ == kStreamOk) flush();
  // The close of a reading stream cannot lose anything: its result is ignored.
  if (file_ops().close(fd_) != 0 && mode_ == Mode::write) fail(kStreamIoError);
  fd_ = -1;
  read_next_ = read_end_ = write_next_ = write_end_ = nullptr;
  buffer_.reset();
  const bool ok = !write_failed_;
  mode_ = Mode::none;
  return ok;
}

}  // namespace brovik
