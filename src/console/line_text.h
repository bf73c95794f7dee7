// Helpers for building a console line in a string before it is written in
// one piece through the console model.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace brovik {

// Appends a number in decimal, as Console::number() writes it.
inline void append_number(std::string& line, std::uint32_t value) {
  char digits[10];  // "4294967295"
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, end);
}

// Appends n raw bytes (a name from a settings file), leaving out its zero
// bytes: the console never shows them. Other control bytes are left for the
// console to drop.
inline void append_without_zeros(std::string& line, const std::uint8_t* bytes, std::size_t n) {
  const auto* first = reinterpret_cast<const char*>(bytes);
  const auto* last = first + n;
  // Mostly a name runs up to its first zero byte and the rest is padding.
  const auto* zero = static_cast<const char*>(std::memchr(first, 0x00, n));
  if (zero == nullptr) zero = last;
  line.append(first, zero);
  for (const char* p = zero; p != last; ++p) {
    if (*p != 0x00) line.push_back(*p);
  }
}

}  // namespace brovik
