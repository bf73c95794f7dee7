// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "io/file_ops.h"
#include "io/interrupt.h"

namespace brovik {

namespace {
// The most the second read of still_as_read() takes in one piece.
constexpr std::int64_t kLongestSecondRead = 256 * 1024;
}  // namespace

bool is_whole_file_name(const std::string& name) { return name.find('\0') == std::string::npos; }

FileIdentity identity_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),  static_cast<std::int64_t>(st.st_mtim.tv_sec),
          st.st_mtim.tv_nsec,                      static_cast<std::int64_t>(st.st_ctim.tv_sec),
          st.st_ctim.tv_nsec};
}

namespace {

// Opens the name for reading and looks it up: the descriptor of a regular
// file, else -1 with what refused it.
int open_regular(const std::string& name, struct stat& st, FileRefusal& refusal) {
  if (!is_whole_file_name(name)) {
    refusal = {FileAttempt::read, EINVAL};
    return -1;
  }
  FileOps& ops = file_ops();
  // O_NONBLOCK: the open of a FIFO does not wait for a writer; fstat then
  // tells that it is no file. Reads of a regular file never wait anyway.
  const int fd = ops.open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    refusal = {FileAttempt::read, errno};
    return -1;
  }
  const bool looked_up = ops.fstat(fd, &st) == 0;
  if (looked_up && S_ISREG(st.st_mode)) return fd;
  if (!looked_up) {
    refusal = {FileAttempt::read, errno};
  } else if (S_ISDIR(st.st_mode)) {
    refusal = {FileAttempt::read, EISDIR};
  } else {
    refusal = {FileAttempt::read, 0, true};
  }
  ops.close(fd);
  return -1;
}

}  // namespace

FileRefusal look_up_file(const std::string& name, FileIdentity& identity) {
  FileRefusal refusal;
  if (caught_interrupt() != 0) return {FileAttempt::read, EINTR};
  struct stat st {};
  const int fd = open_regular(name, st, refusal);
  if (fd < 0) return refusal;
  identity = identity_of(st);
  file_ops().close(fd);
  return refusal;
}

ByteStream ByteStream::open_read(const std::string& name) {
  ByteStream s;
  s.mode_ = Mode::read;
  // Once interrupted, nothing is opened any more (io/interrupt.h): that is
  // no refusal of the file.
  if (caught_interrupt() != 0) return s;  // status stays kStreamOpenFailed
  // The buffer first: when the memory runs out, nothing is open yet.
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  struct stat st {};
  const int fd = open_regular(name, st, s.refusal_);
  if (fd < 0) return s;  // status stays kStreamOpenFailed
  s.fd_ = fd;
  s.status_ = kStreamOk;
  s.opened_ = identity_of(st);
  s.opened_mode_ = st.st_mode & 07777;
  // A file that still_as_read() reads once more in one piece is also read
  // in one piece the first time: a change made while it is read then tears
  // one read, not the gaps between a walk's refills, so that the second
  // read cannot meet the same tear as easily (a writer that puts the same
  // two states in turn would be at the same place again).
  if (s.opened_.size > static_cast<std::int64_t>(kBufferSize) && s.opened_.size <= kLongestSecondRead) {
    s.read_room_ = static_cast<std::size_t>(s.opened_.size);
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(s.read_room_);  // the stream closes its file if this throws
  }
  s.buffer_ = std::move(buffer);
  s.read_next_ = s.read_end_ = s.buffer_.get();
  return s;
}

ByteStream ByteStream::create(const std::string& name, Access access) {
  ByteStream s;
  s.mode_ = Mode::write;
  if (caught_interrupt() != 0) return s;
  if (!is_whole_file_name(name)) {
    s.refusal_ = {FileAttempt::create, EINVAL};
    return s;
  }
  // The buffer first: when the memory runs out, no file is made.
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  FileOps& ops = file_ops();
  const int how = access == Access::read_back ? O_RDWR : O_WRONLY;
  const int fd = ops.open(name.c_str(), how | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    s.refusal_ = {FileAttempt::create, errno};
    return s;
  }
  // Which file was created, so that only this file is ever deleted under
  // its name. When that cannot be told, the file is given up at once.
  struct stat st {};
  if (ops.fstat(fd, &st) != 0) {
    s.refusal_ = {FileAttempt::create, errno};
    ops.close(fd);
    ops.unlink(name.c_str());
    errno = s.refusal_.error;
    return s;
  }
  s.fd_ = fd;
  s.status_ = kStreamOk;
  s.opened_ = identity_of(st);
  s.buffer_ = std::move(buffer);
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
      write_error_(o.write_error_),
      read_failed_(o.read_failed_),
      at_eof_(o.at_eof_),
      opened_(o.opened_),
      opened_mode_(o.opened_mode_),
      file_offset_(o.file_offset_),
      read_ranges_(std::move(o.read_ranges_)),
      range_offset_(o.range_offset_),
      range_hash_(o.range_hash_),
      range_hash_length_(o.range_hash_length_),
      reads_again_(o.reads_again_),
      buffer_(std::move(o.buffer_)),
      read_room_(o.read_room_),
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
    write_error_ = o.write_error_;
    read_failed_ = o.read_failed_;
    at_eof_ = o.at_eof_;
    opened_ = o.opened_;
    opened_mode_ = o.opened_mode_;
    file_offset_ = o.file_offset_;
    read_ranges_ = std::move(o.read_ranges_);
    range_offset_ = o.range_offset_;
    range_hash_ = o.range_hash_;
    range_hash_length_ = o.range_hash_length_;
    reads_again_ = o.reads_again_;
    buffer_ = std::move(o.buffer_);
    read_room_ = o.read_room_;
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

void ByteStream::fail_write(int error) {
  if (!write_failed_ && caught_interrupt() == 0) write_error_ = error;
  fail(error == ENOSPC ? kStreamShortWrite : kStreamIoError);
}

void ByteStream::note_read(const std::uint8_t* bytes, std::size_t r) {
  if (range_offset_ < 0 || range_offset_ + static_cast<std::int64_t>(range_hash_length_) != file_offset_) {
    close_read_range();
    range_offset_ = file_offset_;
  }
  range_hash_.add(bytes, r);
  range_hash_length_ += r;
}

void ByteStream::close_read_range() {
  if (range_offset_ >= 0 && range_hash_length_ > 0)
    read_ranges_.push_back({range_offset_, static_cast<std::int64_t>(range_hash_length_), range_hash_.value()});
  range_offset_ = -1;
  range_hash_ = ContentHash{};
  range_hash_length_ = 0;
}

// Makes at least `need` unread bytes available in the buffer if the file
// has them within the length it had when it was opened; nothing beyond
// that length is read. Returns false on a file-system error. A file that
// ends before that length has shrunk: that is a failed read too.
bool ByteStream::refill(std::size_t need) {
  std::uint8_t* base = buffer_.get();
  const std::size_t kept = buffered();
  std::memmove(base, read_next_, kept);
  read_next_ = base;
  read_end_ = base + kept;
  while (buffered() < need && !at_eof_) {
    const std::int64_t left = opened_.size - file_offset_;
    if (left <= 0) {
      at_eof_ = true;
      break;
    }
    // An interrupted stage reads nothing more: it comes to its end at once.
    if (caught_interrupt() != 0) return false;
    const std::size_t room = read_room_ - buffered();
    const std::size_t want = left < static_cast<std::int64_t>(room) ? static_cast<std::size_t>(left) : room;
    const ssize_t r = file_ops().read(fd_, read_end_, want);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) {
      at_eof_ = true;
      return false;  // before the length it had when it was opened
    }
    if (reads_again_) note_read(read_end_, static_cast<std::size_t>(r));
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
  const std::int64_t beyond = std::min(n - passed, opened_.size - file_offset_);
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
      fail_write(errno);
      break;
    }
    if (w == 0) {
      fail_write(ENOSPC);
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
  if (mode_ == Mode::read) return opened_.size;
  struct stat st {};
  if (file_ops().fstat(fd_, &st) != 0) {
    fail_write(errno);
    return -1;
  }
  return st.st_size + (write_next_ - buffer_.get());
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

bool ByteStream::reads_alike(const ReadRange& range, std::span<std::uint8_t> room) {
  FileOps& ops = file_ops();
  if (ops.lseek(fd_, static_cast<off_t>(range.offset), SEEK_SET) != range.offset) return false;
  ContentHash hash;
  std::int64_t left = range.length;
  while (left > 0) {
    if (caught_interrupt() != 0) return false;
    const std::size_t want = left < std::ssize(room) ? static_cast<std::size_t>(left) : room.size();
    const ssize_t r = ops.read(fd_, room.data(), want);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    hash.add(room.data(), static_cast<std::size_t>(r));
    left -= r;
  }
  return hash.value() == range.hash;
}

bool ByteStream::still_as_read() {
  if (mode_ != Mode::read || fd_ < 0) return false;
  close_read_range();
  // The stream reads nothing more: the buffer is the second read's.
  at_eof_ = true;
  std::vector<ReadRange> ranges = std::move(read_ranges_);
  read_ranges_.clear();
  std::sort(ranges.begin(), ranges.end());
  // Each range is read once more in one piece where it can be (up to
  // kLongestSecondRead): a change under the file is then seen as the file
  // had it at one moment, not pieced together from several reads as the
  // walks' buffers were. The stream's buffer is given up for a larger one
  // (the stream reads nothing more), so that the two are not held at once.
  std::int64_t longest = 0;
  for (const ReadRange& range : ranges) longest = std::max(longest, range.length);
  std::size_t room_size = read_room_;
  if (longest > static_cast<std::int64_t>(read_room_)) {
    room_size = static_cast<std::size_t>(std::min<std::int64_t>(longest, kLongestSecondRead));
    read_next_ = read_end_ = nullptr;
    buffer_.reset();
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(room_size);
    read_room_ = room_size;
  }
  read_next_ = read_end_ = buffer_.get();
  const std::span<std::uint8_t> room(buffer_.get(), room_size);
  bool alike = true;
  for (std::size_t i = 0; alike && i < ranges.size(); ++i) {
    const bool same_place = i > 0 && ranges[i].offset == ranges[i - 1].offset && ranges[i].length == ranges[i - 1].length;
    if (same_place) {
      // Two walks read the same range: they must have read it alike, and
      // one read of it once more tells for both.
      alike = ranges[i].hash == ranges[i - 1].hash;
      continue;
    }
    alike = reads_alike(ranges[i], room);
  }
  struct stat st {};
  if (alike && file_ops().fstat(fd_, &st) != 0) alike = false;
  // The length and both times as they were (the device and inode cannot
  // change under an open descriptor).
  if (alike) {
    const FileIdentity now = identity_of(st);
    alike = now.size == opened_.size && now.modified_s == opened_.modified_s && now.modified_ns == opened_.modified_ns &&
            now.changed_s == opened_.changed_s && now.changed_ns == opened_.changed_ns;
  }
  if (!alike) fail(kStreamIoError);
  return alike;
}

bool ByteStream::turn_to_reading() {
  if (mode_ != Mode::write || fd_ < 0 || status_ != kStreamOk || !flush()) return false;
  FileOps& ops = file_ops();
  struct stat st {};
  if (ops.fstat(fd_, &st) != 0) {
    fail_write(errno);
    return false;
  }
  if (ops.lseek(fd_, 0, SEEK_SET) != 0) {
    fail_write(errno);
    return false;
  }
  mode_ = Mode::read;
  opened_ = identity_of(st);
  opened_mode_ = st.st_mode & 07777;
  file_offset_ = 0;
  at_eof_ = false;
  read_failed_ = false;
  read_ranges_.clear();
  range_offset_ = -1;
  range_hash_ = ContentHash{};
  range_hash_length_ = 0;
  reads_again_ = false;
  read_next_ = read_end_ = buffer_.get();
  write_next_ = write_end_ = nullptr;
  return true;
}

bool ByteStream::is_file(const struct stat& st) const {
  return fd_ >= 0 && opened_.device == static_cast<std::uint64_t>(st.st_dev) &&
         opened_.inode == static_cast<std::uint64_t>(st.st_ino);
}

bool ByteStream::sync() {
  if (mode_ != Mode::write || fd_ < 0) return !write_failed_;
  if (status_ == kStreamOk && flush() && file_ops().fsync(fd_) != 0) fail_write(errno);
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
  if (file_ops().close(fd_) != 0 && mode_ == Mode::write) fail_write(errno);
  fd_ = -1;
  read_next_ = read_end_ = write_next_ = write_end_ = nullptr;
  buffer_.reset();
  const bool ok = !write_failed_;
  mode_ = Mode::none;
  return ok;
}

}  // namespace brovik
