// SPDX-License-Identifier: GPL-3.0-or-later
// A console line put together in place before it is written in one piece
// through the console model.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace brovik {

class ListingLine {
 public:
  // Every listing line is shorter (the longest, a transponder line, has
  // fewer than 80 characters); what would not fit is left out.
  static constexpr std::size_t kCapacity = 128;

  ListingLine& clear() {
    size_ = 0;
    return *this;
  }
  ListingLine& text(std::string_view s) { return append(s.data(), s.size()); }
  ListingLine& byte(std::uint8_t b) { return append(reinterpret_cast<const char*>(&b), 1); }
  // A byte from a settings file as the console shows it: one that the
  // console drops (a control byte other than backspace and bell) is left
  // out here, so that the line stays one run of shown characters.
  ListingLine& shown_byte(std::uint8_t b) {
    if ((b >= 0x20 && b != 0x7F) || b == 0x07 || b == 0x08) append(reinterpret_cast<const char*>(&b), 1);
    return *this;
  }
  // Raw bytes from a settings file, as they are: the console drops what it
  // does not show.
  ListingLine& raw(const std::uint8_t* bytes, std::size_t n) {
    return append(reinterpret_cast<const char*>(bytes), n);
  }
  // Raw bytes (a name from a settings file) without their zero bytes: the
  // console never shows them. Other control bytes are left for the console
  // to drop.
  ListingLine& without_zeros(const std::uint8_t* bytes, std::size_t n) {
    const auto* first = reinterpret_cast<const char*>(bytes);
    // Mostly a name runs up to its first zero byte and the rest is padding.
    const char* zero = first_zero(first, n);
    if (zero == nullptr) return append(first, n);
    append(first, static_cast<std::size_t>(zero - first));
    const char* const last = first + n;
    const char* p = zero + 1;
    // Mostly the rest is all padding: looked at eight bytes at a time, the
    // last eight of the name less the ones before the rest where it is
    // shorter.
    if (n >= 8) {
      std::uint64_t any = 0;
      for (const char* q = p; last - q >= 8; q += 8) any |= load8(q);
      const auto rest = static_cast<std::size_t>(last - p) % 8;
      if (rest != 0) any |= load8(last - 8) >> (8 * (8 - rest));
      if (any == 0) return *this;
    }
    for (; p != last; ++p) {
      if (*p != 0x00) append(p, 1);
    }
    return *this;
  }
  // A number in decimal, as Console::number() writes it ("-" before a
  // negative one).
  ListingLine& number(std::int64_t value) {
    const auto r = std::to_chars(buffer_.data() + size_, buffer_.data() + kCapacity, value);
    if (r.ec == std::errc()) size_ = static_cast<std::size_t>(r.ptr - buffer_.data());
    return *this;
  }

  std::string_view view() const { return {buffer_.data(), size_}; }

 private:
  // The first zero byte of bytes[0..n), or nullptr, eight bytes at a time:
  // a zero byte sets the high bit of its place in (x - 0x01...) & ~x, and
  // no place below the first zero byte is set.
  static const char* first_zero(const char* bytes, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x & (kOnes * 0x80); };
    if (n < 8) return static_cast<const char*>(std::memchr(bytes, 0x00, n));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      if (const std::uint64_t z = zeros(load8(bytes + i)); z != 0) return bytes + i + std::countr_zero(z) / 8;
    }
    if (i == n) return nullptr;
    // The last bytes as the last eight, less the places already looked at
    // (a byte that is not zero lends nothing to the byte above it).
    const std::uint64_t z = zeros(load8(bytes + n - 8)) >> (8 * (8 - (n - i)));
    return z != 0 ? bytes + i + std::countr_zero(z) / 8 : nullptr;
  }
  // Eight bytes as one number whose lowest byte is the first.
  static std::uint64_t load8(const char* bytes) {
    std::uint64_t x;
    std::memcpy(&x, bytes, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    return x;
  }
  // Where it fits, n stays as the caller has it: a piece of a known size
  // is copied as such.
  ListingLine& append(const char* bytes, std::size_t n) {
    if (n <= kCapacity - size_) [[likely]] {
      std::memcpy(buffer_.data() + size_, bytes, n);
      size_ += n;
    } else {
      append_cut(bytes);
    }
    return *this;
  }
  // What fits of a piece that does not: kept out of line, so that the
  // copy above keeps its known size.
  [[gnu::noinline]] void append_cut(const char* bytes) {
    std::memcpy(buffer_.data() + size_, bytes, kCapacity - size_);
    size_ = kCapacity;
  }

  std::array<char, kCapacity> buffer_;
  std::size_t size_ = 0;
};

}  // namespace brovik
