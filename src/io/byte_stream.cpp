#include "io/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace brovik {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

ByteStream ByteStream::open_read(const std::string& name) {
  ByteStream s;
  s.mode_ = Mode::read;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return s;  // status stays kStreamOpenFailed
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return s;
  }
  s.fd_ = fd;
  s.status_ = kStreamOk;
  s.buffer_.resize(kBufferSize);
  return s;
}

ByteStream ByteStream::create(const std::string& name) {
  ByteStream s;
  s.mode_ = Mode::write;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return s;
  s.fd_ = fd;
  s.status_ = kStreamOk;
  s.buffer_.resize(kBufferSize);
  return s;
}

ByteStream::ByteStream(ByteStream&& o) noexcept
    : fd_(o.fd_),
      mode_(o.mode_),
      status_(o.status_),
      write_failed_(o.write_failed_),
      buffer_(std::move(o.buffer_)),
      begin_(o.begin_),
      end_(o.end_),
      at_eof_(o.at_eof_) {
  o.fd_ = -1;
  o.mode_ = Mode::none;
}

ByteStream& ByteStream::operator=(ByteStream&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    mode_ = o.mode_;
    status_ = o.status_;
    write_failed_ = o.write_failed_;
    buffer_ = std::move(o.buffer_);
    begin_ = o.begin_;
    end_ = o.end_;
    at_eof_ = o.at_eof_;
    o.fd_ = -1;
    o.mode_ = Mode::none;
  }
  return *this;
}

ByteStream::~ByteStream() { close(); }

void ByteStream::fail(std::int16_t status) {
  if (status_ == kStreamOk) status_ = status;
  if (mode_ == Mode::write) write_failed_ = true;
}

// Makes at least `need` unread bytes available in the buffer if the file
// still has them. Returns false on a file-system error.
bool ByteStream::refill(std::size_t need) {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < need && !at_eof_) {
    const ssize_t r = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) at_eof_ = true;
    end_ += static_cast<std::size_t>(r);
  }
  return true;
}

void ByteStream::read(std::uint8_t* dst, int n) {
  // The bytes are in the buffer: the usual case, kept short (no registers
  // to save) because the stages read one or two bytes at a time.
  if (status_ == kStreamOk && mode_ == Mode::read) {
    if (n == 1 && begin_ < end_) {
      dst[0] = buffer_[begin_++];
      return;
    }
    if (n == 2 && end_ - begin_ >= 2) {
      dst[0] = buffer_[begin_];
      dst[1] = buffer_[begin_ + 1];
      begin_ += 2;
      return;
    }
  }
  // Everything else: refill, end of file, failures.
  [this, dst, n]() __attribute__((noinline)) {
    for (int i = 0; i < n; ++i) dst[i] = 0;
    if (status_ != kStreamOk || mode_ != Mode::read || n <= 0) return;
    const auto need = static_cast<std::size_t>(n);
    if (end_ - begin_ < need && !refill(need)) {
      fail(kStreamIoError);
      return;
    }
    if (end_ - begin_ < need) {
      begin_ = end_;  // the bytes that were there are consumed, but delivered as zeros
      fail(kStreamShortRead);
      return;
    }
    std::memcpy(dst, buffer_.data() + begin_, need);
    begin_ += need;
  }();
}

bool ByteStream::flush() {
  if (mode_ != Mode::write || fd_ < 0) return !write_failed_;
  std::size_t done = 0;
  while (done < end_) {
    const ssize_t w = ::write(fd_, buffer_.data() + done, end_ - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(errno == ENOSPC ? kStreamShortWrite : kStreamIoError);
      break;
    }
    if (w == 0) {
      fail(kStreamShortWrite);
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  end_ = 0;
  return !write_failed_;
}

void ByteStream::write(const std::uint8_t* src, int n) {
  // Room in the buffer: the usual case.
  if (status_ == kStreamOk && mode_ == Mode::write && n > 0 && n <= 2 && end_ + 2 <= buffer_.size()) {
    buffer_[end_] = src[0];
    if (n == 2) buffer_[end_ + 1] = src[1];
    end_ += static_cast<std::size_t>(n);
    return;
  }
  [this, src, n]() __attribute__((noinline)) {
    if (status_ != kStreamOk || mode_ != Mode::write || n <= 0) return;
    for (int i = 0; i < n; ++i) {
      if (end_ == buffer_.size() && !flush()) return;
      buffer_[end_++] = src[i];
    }
  }();
}

std::int32_t ByteStream::size() {
  if (status_ != kStreamOk || fd_ < 0) return -1;
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    fail(kStreamIoError);
    return -1;
  }
  std::int64_t length = st.st_size;
  if (mode_ == Mode::write) length += static_cast<std::int64_t>(end_);
  return length > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(length);
}

bool ByteStream::close() {
  if (fd_ < 0) {
    mode_ = Mode::none;
    return !write_failed_;
  }
  if (mode_ == Mode::write && status_ == kStreamOk) flush();
  if (::close(fd_) != 0 && mode_ == Mode::write) fail(kStreamIoError);
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  begin_ = end_ = 0;
  const bool ok = !write_failed_;
  mode_ = Mode::none;
  return ok;
}

}  // namespace brovik
