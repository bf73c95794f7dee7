// SPDX-License-Identifier: GPL-3.0-or-later
// One pass over a file: the chunks of a RegularFile are shown, in order, to
// a set of watchers, each of which looks at one range of offsets (a region
// to capture, a range to sum, a run of fixed-size records). The pass ends
// when no watcher needs more or the file ends; nothing is kept beyond what
// the watchers keep, so memory stays flat whatever the file's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "inspect/regular_file.h"
#include "io/coding.h"

namespace brovik::inspect {

class Watcher {
 public:
  virtual ~Watcher() = default;
  // A chunk of the file at `offset`. Chunks come in file order; every chunk
  // but the last starts and ends at an even offset.
  virtual void see(std::uint64_t offset, std::span<const std::uint8_t> chunk) = 0;
  // The offset up to which (exclusive) the watcher still wants to see bytes.
  virtual std::uint64_t wanted_end() const = 0;
};

// The bytes of [first, first + N), as far as the file has them.
template <std::size_t N>
class Capture final : public Watcher {
 public:
  explicit Capture(std::uint64_t first) : first_(first) {}
  void see(std::uint64_t offset, std::span<const std::uint8_t> chunk) override {
    const std::uint64_t from = offset > first_ ? offset : first_;
    const std::uint64_t to = offset + chunk.size() < first_ + N ? offset + chunk.size() : first_ + N;
    for (std::uint64_t at = from; at < to; ++at) bytes_[at - first_] = chunk[at - offset];
    if (to > from) got_ += to - from;
  }
  std::uint64_t wanted_end() const override { return got_ == N ? 0 : first_ + N; }
  bool complete() const { return got_ == N; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  std::uint16_t be16_at(std::size_t i) const { return be16(bytes_[i], bytes_[i + 1]); }
  const std::array<std::uint8_t, N>& bytes() const { return bytes_; }

 private:
  std::uint64_t first_;
  std::array<std::uint8_t, N> bytes_{};
  std::uint64_t got_ = 0;
};

// The sum of the big-endian words or of the bytes of [first, end), by the
// sum functions the check stages use. `first` is even for words.
class RangeSum final : public Watcher {
 public:
  enum class Unit { words, bytes };
  RangeSum(Unit unit, std::uint64_t first, std::uint64_t end) : unit_(unit), first_(first), end_(end) {}
  void see(std::uint64_t offset, std::span<const std::uint8_t> chunk) override;
  std::uint64_t wanted_end() const override { return seen_end_ >= end_ ? 0 : end_; }
  // Whether every byte of the range was in the file.
  bool complete() const { return seen_end_ >= end_; }
  std::uint32_t sum() const { return sum_; }

 private:
  Unit unit_;
  std::uint64_t first_, end_;
  std::uint64_t seen_end_ = 0;  // end of the part of the range seen so far
  std::uint32_t sum_ = 0;
};

// Fixed-size records from `first` on, at most `max_records` of them; each
// complete record goes to `take` with its index, which returns false to end
// the run.
class RecordRun final : public Watcher {
 public:
  static constexpr std::size_t kMaxRecordSize = 64;
  using Take = std::function<bool(std::size_t index, std::span<const std::uint8_t> record)>;
  RecordRun(std::uint64_t first, std::size_t record_size, std::uint64_t max_records, Take take)
      : first_(first), size_(record_size), max_(max_records), take_(std::move(take)) {}
  void see(std::uint64_t offset, std::span<const std::uint8_t> chunk) override;
  std::uint64_t wanted_end() const override { return done_ ? 0 : first_ + size_ * max_; }

 private:
  std::uint64_t first_;
  std::size_t size_;
  std::uint64_t max_;
  Take take_;
  std::array<std::uint8_t, kMaxRecordSize> record_{};
  std::size_t filled_ = 0;
  std::uint64_t index_ = 0;
  bool done_ = false;
};

// Shows `first_chunk` (the file's first chunk, already read) and the rest of
// the file to the watchers. False when a read failed.
bool scan(RegularFile& file, std::span<const std::uint8_t> first_chunk, const std::vector<Watcher*>& watchers);

}  // namespace brovik::inspect
