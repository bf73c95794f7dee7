// SPDX-License-Identifier: GPL-3.0-or-later
// A file the inspector reads: opened only when it is a regular file, so
// that a folder, a FIFO or a device is refused before any byte is read (and
// a FIFO without a writer never blocks), then read front to back in chunks
// of 64 KiB with a fixed buffer, whatever the file's size. It reaches the
// file system through file_ops(), so that tests can make any call fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace brovik::inspect {

enum class OpenError : std::uint8_t {
  none,
  missing,      // no file of that name
  folder,       // a folder
  fifo,         // a FIFO (named pipe)
  device,       // a character or block device
  socket,       // a socket
  other_kind,   // any other kind of file that is not a regular file
  no_access,    // no permission to read it
  cannot_open,  // any other refusal of the file system
};

// Why a file is not read, in German ("gibt es nicht", "ist ein Ordner", ...),
// in the words of the chains' reason lines (run/file_reasons.h).
std::string_view open_error_text(OpenError error);

class RegularFile {
 public:
  static constexpr std::size_t kChunkSize = 64 * 1024;

  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Looks at the name first and opens only a regular file, without blocking
  // and without following the file's kind past what it is at the open.
  OpenError open(const std::string& name);

  // The file's size when it was opened.
  std::uint64_t size() const { return size_; }

  // The next chunk: kChunkSize bytes, fewer only where the file ends. Empty
  // at the end of the file or once a read failed.
  std::span<const std::uint8_t> next();
  // Goes back to the start for another pass; false when the file system refuses.
  bool rewind();
  // The offset of the chunk that next() returned last.
  std::uint64_t chunk_offset() const { return chunk_offset_; }
  // Bytes delivered so far.
  std::uint64_t delivered() const { return delivered_; }
  // True once the file system reported a read error, or the file ended
  // elsewhere than at the size it had when it was opened.
  bool read_failed() const { return read_failed_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t chunk_offset_ = 0;
  std::uint64_t delivered_ = 0;
  bool at_end_ = false;
  bool read_failed_ = false;
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace brovik::inspect
