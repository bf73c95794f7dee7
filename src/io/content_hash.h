// SPDX-License-Identifier: GPL-3.0-or-later
// A 64-bit hash of a run of bytes, fed in pieces of any size: the same
// bytes give the same value however they were cut into pieces. It tells
// whether a file still holds what was read from it (ByteStream); it is no
// guard against a file made to collide on purpose. The value is compared
// within one process only, never stored: the words are taken in the
// machine's own byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brovik {

class ContentHash {
 public:
  void add(const std::uint8_t* p, std::size_t n) {
    length_ += n;
    if (pending_ > 0) {
      const std::size_t k = n < kWord - pending_ ? n : kWord - pending_;
      std::memcpy(partial_ + pending_, p, k);
      pending_ += k;
      p += k;
      n -= k;
      if (pending_ < kWord) return;
      mix(load(partial_));
      pending_ = 0;
    }
    for (; n >= kWord; p += kWord, n -= kWord) mix(load(p));
    std::memcpy(partial_, p, n);
    pending_ = n;
  }

  std::uint64_t value() const {
    std::uint64_t h = state_;
    std::uint64_t tail = 0;
    std::memcpy(&tail, partial_, pending_);
    h ^= (tail + pending_) * kPrime2;
    h ^= length_ * kPrime3;
    // The final mix of MurmurHash3.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
  }

 private:
  static constexpr std::size_t kWord = 8;
  static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  static constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

  static std::uint64_t load(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, kWord);
    return w;
  }
  void mix(std::uint64_t w) {
    state_ ^= w * kPrime2;
    state_ = ((state_ << 31) | (state_ >> 33)) * kPrime1;
  }

  std::uint64_t state_ = kPrime3;
  std::uint64_t length_ = 0;
  std::uint8_t partial_[kWord] = {};
  std::size_t pending_ = 0;
};

}  // namespace brovik
