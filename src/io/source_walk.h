// Walks over a stage's input in the two ways the stages walk their sources.
// Positions and lengths are 64-bit: a source may be larger than 2 GiB.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "io/byte_stream.h"

namespace brovik {

// A walk of a fixed length: the bytes are taken in order and counted,
// whatever the file's real size (past its end they read as zero).
class CountedWalk {
 public:
  explicit CountedWalk(ByteStream& in) : in_(in) {}

  // Offset of the next byte; also the number of bytes read so far.
  std::int64_t offset() const { return read_; }
  std::uint8_t next() {
    ++read_;
    return in_.get();
  }
  // Fills the record from its byte `from` on.
  template <std::size_t N>
  void next_record(std::array<std::uint8_t, N>& record, std::size_t from = 0) {
    next_field(record, from, N - from);
  }
  // The next n bytes into the record from its byte `first` on (bytes beyond
  // the record are read and dropped).
  template <std::size_t N>
  void next_field(std::array<std::uint8_t, N>& record, std::size_t first, std::size_t n) {
    const std::size_t kept = first < N ? std::min(n, N - first) : 0;
    if (kept > 0) in_.read_range(std::span<std::uint8_t>(record.data() + first, kept));
    if (n > kept) in_.pass_over(static_cast<std::int64_t>(n - kept));
    read_ += static_cast<std::int64_t>(n);
  }
  // Passes over the bytes up to the offset; nothing there concerns the walk.
  void skip_to(std::int64_t offset) {
    if (read_ >= offset) return;
    in_.pass_over(offset - read_);
    read_ = offset;
  }

 private:
  ByteStream& in_;
  std::int64_t read_ = 0;
};

// A walk from position 1 to the input's last byte; a failed read ends the
// walk after the byte it delivered (as 0). The stages walk the regions of
// their input in loops of their own.
struct SizedWalk {
  explicit SizedWalk(ByteStream& source) : in(source), last(source.size()) {}

  // The last position of a region ending at region_last that the input has.
  std::int64_t end_of(std::int64_t region_last) const { return region_last < last ? region_last : last; }
  // Whether the walk goes on to the byte at pos, in a region ending at end.
  bool goes_on(std::int64_t end) const { return pos <= end && in.status() == kStreamOk; }
  // Lets the positions run on to the end without reading.
  void run_out() {
    if (goes_on(last)) pos = last + 1;
  }
  // Copies the bytes up to region_last. A read that fails delivers its byte
  // as 0, which is copied, and ends the walk.
  void copy_to(ByteStream& out, std::int64_t region_last) {
    std::array<std::uint8_t, 4096> chunk;
    for (const std::int64_t end = end_of(region_last); goes_on(end);) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - pos + 1, chunk.size()));
      const std::size_t got = in.read_range(std::span<std::uint8_t>(chunk.data(), want));
      const std::size_t taken = got < want ? got + 1 : want;
      out.write_range(std::span<const std::uint8_t>(chunk.data(), taken));
      pos += static_cast<std::int64_t>(taken);
    }
  }
  // Passes over the bytes up to region_last; nothing uses them. Beyond the
  // stream's buffer they are not read at all.
  void skip_to(std::int64_t region_last) {
    const std::int64_t end = end_of(region_last);
    if (!goes_on(end)) return;
    const std::int64_t n = end - pos + 1;
    const std::int64_t passed = in.pass_over(n);
    pos += passed < n ? passed + 1 : n;
  }

  ByteStream& in;
  std::int64_t last;     // the input's last position; -1 when it cannot be read
  std::int64_t pos = 1;  // the position of the next byte
};

}  // namespace brovik
