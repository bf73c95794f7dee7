// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/scan.h"

#include <algorithm>

#include "formats/check_sums.h"

namespace brovik::inspect {

// Passes a file's chunks to a set of watchers, each of which picks out the bytes it needs by their
// file offset. One watcher sums a byte range, the other reassembles fixed-size records and hands
// them to a callback. The chunks must come in order and without gaps, since both keep their state
// from one to the next.
void RangeSum::see(std::uint64_t offset, std::span<const std::uint8_t> chunk) {
  const std::uint64_t from = std::max(offset, first_);
  const std::uint64_t to = std::min(offset + chunk.size(), end_);
  if (from >= to) return;
  const auto part = chunk.subspan(static_cast<std::size_t>(from - offset), static_cast<std::size_t>(to - from));
  sum_ = unit_ == Unit::words ? add_be16_words(sum_, part) : add_bytes(sum_, part);
  seen_end_ = to;
}

void RecordRun::see(std::uint64_t offset, std::span<const std::uint8_t> chunk) {
  if (done_) return;
  const std::uint64_t end = first_ + size_ * max_;
  // The next byte this run needs. With 48-byte records from offset 0, the first 65536-byte chunk
  // holds 1365 records and 16 bytes more; the next chunk then starts at 1365 * 48 + 16 = 65536 and
  // supplies the missing 32.
  std::uint64_t at = std::max(offset, first_ + index_ * size_ + filled_);
  const std::uint64_t stop = std::min(offset + chunk.size(), end);
  while (at < stop && !done_) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size_ - filled_, stop - at));
    std::copy_n(chunk.begin() + static_cast<std::ptrdiff_t>(at - offset), n, record_.begin() + filled_);
    filled_ += n;
    at += n;
    if (filled_ == size_) {
      // The span shows the run's own buffer, which the next record overwrites, so the callback
      // must copy what it keeps.
      if (!take_(static_cast<std::size_t>(index_), std::span<const std::uint8_t>(record_.data(), size_))) done_ = true;
      filled_ = 0;
      if (++index_ == max_) done_ = true;
    }
  }
}

bool scan(RegularFile& file, std::span<const std::uint8_t> first_chunk, const std::vector<Watcher*>& watchers) {
  // Asked anew after each chunk, so a watcher whose wanted end changes can let the scan stop
  // early.
  const auto wanted = [&watchers] {
    std::uint64_t end = 0;
    for (const Watcher* w : watchers) end = std::max(end, w->wanted_end());
    return end;
  };
  std::uint64_t offset = 0;
  std::span<const std::uint8_t> chunk = first_chunk;
  while (!chunk.empty()) {
    for (Watcher* w : watchers) w->see(offset, chunk);
    offset += chunk.size();
    if (wanted() <= offset) break;
    chunk = file.next();
  }
  // An empty chunk ends the loop at the end of the file and after a failure alike; this flag tells
  // them apart.
  return !file.read_failed();
}

}  // namespace brovik::inspect
