// SPDX-License-Identifier: GPL-3.0-or-later
// ByteStream: one open file, read or written a range of bytes at a time.
//
// Reads at or past the end of the file, and every read after any failure,
// deliver zero bytes. The stream buffers its file I/O (64 KiB) but keeps
// exactly these semantics. It reaches the file system through file_ops().
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/content_hash.h"
#include "io/file_refusal.h"

namespace brovik {

// Stream status values. Once a stream's status is not kStreamOk it stays so
// until the stream is closed.
inline constexpr std::int16_t kStreamOk = 0;
inline constexpr std::int16_t kStreamIoError = -1;     // the file system reported an error (or the file shrank)
inline constexpr std::int16_t kStreamOpenFailed = -2;  // open or create refused
inline constexpr std::int16_t kStreamShortRead = -3;   // a read delivered fewer bytes than asked
inline constexpr std::int16_t kStreamShortWrite = -4;  // a write stored fewer bytes than asked

// Which file a name led to, how long it was and its modification and
// change times to the nanosecond: what the run remembers of a work file it
// wrote (io/work_files.h). A write into the file changes its times; a new
// file of the name has another inode, or other times.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_s = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_s = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file st describes.
FileIdentity identity_of(const struct stat& st);

// The identity of the regular file of the name, opened and looked up as
// ByteStream::open_read() does it, and closed again; what refused it when
// it cannot be opened or is no regular file.
FileRefusal look_up_file(const std::string& name, FileIdentity& identity);

// Whether a name can be given to the file system whole: not when it holds a
// NUL byte, where the system's calls would cut it and find another file.
bool is_whole_file_name(const std::string& name);

class ByteStream {
 public:
  // Opens an existing regular file read-only. A folder, a FIFO, a device or
  // a socket is not a file: it fails to open, at once (the open does not
  // wait for a FIFO's writer, and a terminal does not become the program's).
  // A name that is not whole names none: it fails to open too.
  static ByteStream open_read(const std::string& name);
  // Creates a new file for writing, readable and writable by its owner
  // alone (0600) until set_mode() gives it other bits. Whatever has that
  // name already (a file, a link, a FIFO) makes it fail: nothing is ever
  // written through an existing name. A name that is not whole cannot be
  // created. Read back: the file is opened for reading too, so that
  // turn_to_reading() can read it through the same descriptor.
  enum class Access : std::uint8_t { write, read_back };
  static ByteStream create(const std::string& name, Access access = Access::write);

  ByteStream() = default;
  ByteStream(ByteStream&& other) noexcept;
  ByteStream& operator=(ByteStream&& other) noexcept;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  ~ByteStream();

  // Reads up to dst.size() bytes in file order and returns how many the file
  // had; the rest of dst is zero. When it had fewer (the end of the file, or
  // a failure) the status is no longer 0 and every later read delivers zeros.
  // Bytes already in the buffer are served inline.
  std::size_t read_range(std::span<std::uint8_t> dst) {
    if (!dst.empty() && static_cast<std::size_t>(read_end_ - read_next_) >= dst.size()) {
      std::memcpy(dst.data(), read_next_, dst.size());
      read_next_ += dst.size();
      return dst.size();
    }
    return read_range_refilling(dst);
  }
  // Writes the bytes in order. Dropped once the status is not 0. Bytes that
  // fit the buffer are stored inline.
  void write_range(std::span<const std::uint8_t> src) {
    if (!src.empty() && static_cast<std::size_t>(write_end_ - write_next_) >= src.size()) {
      std::memcpy(write_next_, src.data(), src.size());
      write_next_ += src.size();
      return;
    }
    write_range_flushing(src);
  }
  // Passes over n bytes as a read of them would, without handing them out;
  // returns how many the file had. Bytes that lie beyond the buffer are
  // passed over by moving the file position, so that they are never read.
  std::int64_t pass_over(std::int64_t n);

  // Writes n zero bytes.
  void put_zeros(std::int64_t n);

  // Length of the file in bytes; -1 when the status is not 0. Does not move
  // the read position. Reading: the length the file had when it was opened,
  // which every walk and test of it goes by: nothing beyond it is ever read
  // (past it a read delivers zeros, as at the end of the file), and a file
  // that ends before it has shrunk while it was read (a failed read).
  std::int64_t size();

  // Reading: goes back to the first byte of the same open file, for another
  // walk of it; the file is never opened again by its name, so the walk
  // reads the file the first one read even when another has taken its name
  // since. A stream whose read failed stays failed. False, as a failed
  // read, when the seek fails.
  bool rewind();
  // Reading, after the last read: whether the open file still holds what
  // was read from it. Every range of bytes read is read once more and its
  // hash compared with that of the first read (a range that two walks read
  // alike is read once more only once), and the file must still have the
  // length, the modification time and the change time it had when it was
  // opened, to the nanosecond. False, as a failed read, when anything
  // differs or cannot be read or asked: a file truncated, extended or
  // rewritten in place while it was read (its times put back, or on a file
  // system whose times are coarse) was read as a mix of two. What a change
  // inside the first read that the second one reads alike leaves, no test
  // of the file can tell. A stream made by turn_to_reading() (a work file:
  // this process's own, written through the same descriptor) is asked only
  // its length and times. Afterwards the stream reads nothing more.
  bool still_as_read();
  // The open file's identity when it was opened (writing: when created;
  // its length and times are those of the empty file).
  FileIdentity identity() const { return opened_; }
  // The open file's permission bits when it was opened (reading).
  mode_t opened_mode() const { return opened_mode_; }
  // Writing, created for reading back: flushes the buffer and makes the
  // stream a reading one of the same open file, at its first byte, as if
  // it had just been opened (its identity and length are those it has
  // now). False, as a failed write, when the flush, the look-up or the
  // seek fails. The next stage reads what this one wrote through this
  // descriptor, never through the name.
  bool turn_to_reading();

  // Writing: flushes the buffer and has the file system store the file's
  // bytes on the disk (fsync). Returns false, as a failed write, when either
  // fails.
  bool sync();
  // Writing: sends on what the buffer holds, then gives the open file the
  // permission bits `mode`. A file system that cannot keep them (vfat, a
  // network share) is no failure: the file keeps the bits it was created
  // with. A failed write shows in write_failed() and sync().
  void set_mode(mode_t mode);

  // Flushes and releases the file. Returns false when any write of this
  // stream, its final flush or the close failed.
  bool close();

  std::int16_t status() const { return status_; }
  bool is_open() const { return fd_ >= 0; }
  // Why open_read() or create() failed (nothing refused when it did not).
  const FileRefusal& refusal() const { return refusal_; }
  // True once any write, flush or close of a writing stream failed.
  bool write_failed() const { return write_failed_; }
  // The errno of the first write, flush, fsync or close that failed (ENOSPC
  // for a write that stored nothing); 0 when none did, or the stream was
  // interrupted.
  int write_error() const { return write_error_; }
  // True once a read, a pass-over or a size query of a reading stream
  // failed, or the file ended before the length it had when it was opened
  // (it shrank while being read). The end of the file is no failure.
  bool read_failed() const { return read_failed_; }
  // Whether the open file is the file st describes (device and inode).
  bool is_file(const struct stat& st) const;
  // Writing: the device and inode of the file created (known once it is
  // open).
  std::uint64_t device() const { return opened_.device; }
  std::uint64_t inode() const { return opened_.inode; }

 private:
  // The buffer's usual size, for reading and for writing.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  enum class Mode { none, read, write };
  // A range of bytes read in one go (refills that follow each other), and
  // the hash of what it held.
  struct ReadRange {
    std::int64_t offset;
    std::int64_t length;
    std::uint64_t hash;
    auto operator<=>(const ReadRange&) const = default;
  };
  void fail(std::int16_t status);
  void fail_write(int error);
  // Notes r bytes just read at the file position.
  void note_read(const std::uint8_t* bytes, std::size_t r);
  void close_read_range();
  // Reads the range once more and says whether it still holds what it did.
  bool reads_alike(const ReadRange& range, std::span<std::uint8_t> room);
  bool flush();
  bool refill(std::size_t need);
  std::size_t read_range_refilling(std::span<std::uint8_t> dst);
  void write_range_flushing(std::span<const std::uint8_t> src);
  std::size_t buffered() const { return static_cast<std::size_t>(read_end_ - read_next_); }

  int fd_ = -1;
  Mode mode_ = Mode::none;
  std::int16_t status_ = kStreamOpenFailed;
  FileRefusal refusal_;
  bool write_failed_ = false;
  int write_error_ = 0;
  bool read_failed_ = false;
  bool at_eof_ = false;
  // The identity of the open file: reading, with the length and times it
  // had when it was opened (the length every read goes by); writing, its
  // device and inode.
  FileIdentity opened_;
  // Reading: the permission bits of the file when it was opened, and the
  // file position, which lies after the buffered bytes.
  mode_t opened_mode_ = 0;
  std::int64_t file_offset_ = 0;
  // Reading: the ranges read so far, and the one being read (its bytes
  // end at the file position).
  std::vector<ReadRange> read_ranges_;
  std::int64_t range_offset_ = -1;  // -1: none being read
  ContentHash range_hash_;
  std::size_t range_hash_length_ = 0;
  bool reads_again_ = true;  // still_as_read() reads the ranges once more
  // The file buffer, kBufferSize bytes (not zero-filled: only bytes read
  // from the file or written by the stage are ever looked at).
  std::unique_ptr<std::uint8_t[]> buffer_;
  // Reading: how many bytes of the buffer a refill may fill (kBufferSize,
  // or the whole length of a source read in one piece).
  std::size_t read_room_ = kBufferSize;
  // Reading: the unread buffered bytes. Writing: the free room of the
  // buffer (the bytes before write_next_ are pending). Both ranges are empty
  // unless the status is 0 in the matching mode, so that the inline paths
  // need one comparison.
  std::uint8_t* read_next_ = nullptr;
  std::uint8_t* read_end_ = nullptr;
  std::uint8_t* write_next_ = nullptr;
  std::uint8_t* write_end_ = nullptr;
};

}  // namespace brovik
