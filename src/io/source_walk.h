// SPDX-License-Identifier: GPL-3.0-or-later
// Walks over a stage's input in the two ways the stages walk their sources,
// a field, a record or a region at a time. Positions and lengths are 64-bit:
// a source may be larger than 2 GiB.
//
// A read that fails (an error of the file system, or a source that shrank
// while it was read) ends the walk: nothing of what it delivered is used,
// and the stage stops there; its status says what happened.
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

  // Whether a read of the walk failed; the walk then stops.
  bool failed() const { return in_.read_failed(); }

  std::uint8_t next() {
    std::uint8_t b = 0;
    in_.read_range(std::span<std::uint8_t>(&b, 1));
    ++read_;
    return b;
  }
  // The next bytes into dst.
  void next_bytes(std::span<std::uint8_t> dst) {
    in_.read_range(dst);
    read_ += static_cast<std::int64_t>(dst.size());
  }
  // Fills the record from its byte `from` on.
  template <std::size_t N>
  void next_record(std::array<std::uint8_t, N>& record, std::size_t from = 0) {
    next_bytes(std::span<std::uint8_t>(record.data() + from, N - from));
  }
  // Passes over the bytes up to the offset; nothing there concerns the walk.
  void skip_to(std::int64_t offset) {
    if (read_ >= offset) return;
    in_.pass_over(offset - read_);
    read_ = offset;
  }

 private:
  ByteStream& in_;
  std::int64_t read_ = 0;  // the offset of the next byte
};

// A walk from position 1 to the input's last byte. The stages walk the
// regions of their input in loops of their own, a piece at a time.
struct SizedWalk {
  explicit SizedWalk(ByteStream& source) : in(source), last(source.size()) {}

  // The last position of a region ending at region_last that the input has.
  std::int64_t end_of(std::int64_t region_last) const { return region_last < last ? region_last : last; }
  // Whether the walk goes on to the byte at pos, in a region ending at end.
  bool goes_on(std::int64_t end) const { return pos <= end && in.status() == kStreamOk; }
  // Whether the walk went on to the end of the region ending at region_last.
  bool reached(std::int64_t region_last) const { return pos == region_last + 1; }
  // Whether a read of the walk failed; the walk then stops.
  bool failed() const { return in.read_failed(); }

  // Takes up to n bytes of the region ending at region_last into dst (at
  // most dst.size()) and returns how many: fewer where the region or the
  // input ends, none once a read has failed.
  std::size_t take(std::span<std::uint8_t> dst, std::int64_t region_last) {
    const std::int64_t end = end_of(region_last);
    if (!goes_on(end)) return 0;
    // Mostly dst is taken whole; then its size stays as the caller has it
    // (a record of a known size is copied as such).
    const auto want = end - pos + 1 >= std::ssize(dst)
                          ? dst.size()
                          : static_cast<std::size_t>(end - pos + 1);
    if (in.read_range(want == dst.size() ? dst : dst.first(want)) < want) return 0;
    pos += static_cast<std::int64_t>(want);
    return want;
  }
  // Copies the bytes up to region_last.
  void copy_to(ByteStream& out, std::int64_t region_last) {
    std::array<std::uint8_t, 8 * 1024> chunk;
    while (const std::size_t n = take(chunk, region_last)) out.write_range(std::span(chunk).first(n));
  }
  // Passes over the bytes up to region_last; nothing uses them. Beyond the
  // stream's buffer they are not read at all.
  void skip_to(std::int64_t region_last) {
    const std::int64_t end = end_of(region_last);
    if (!goes_on(end)) return;
    const std::int64_t n = end - pos + 1;
    if (in.pass_over(n) == n) pos += n;
  }
  ByteStream& in;
  std::int64_t last;     // the input's last position; -1 when it cannot be read
  std::int64_t pos = 1;  // the position of the next byte
};

}  // namespace brovik
