// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace brovik {

namespace {

// Reads the first word of a menu line as a signed 32-bit number, decimal or, after "$",
// hexadecimal. parse_menu_number cuts the word out with is_separator and values its characters
// with digit_value. Text after that word is ignored, and value is written only when the result is
// MenuWord::number.
bool is_separator(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F;  // blanks and control characters
}

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // The base decides here: "a" gives 10, refused in base 10 but taken in base 16.
  return v < base ? v : -1;
}

}  // namespace

MenuWord parse_menu_number(std::string_view line, std::int32_t& value) {
  std::size_t i = 0;
  while (i < line.size() && is_separator(line[i])) ++i;
  if (i == line.size()) return MenuWord::blank;
  std::size_t end = i;
  while (end < line.size() && !is_separator(line[end])) ++end;
  std::string_view word = line.substr(i, end - i);

  bool negative = false;
  if (word.front() == '+' || word.front() == '-') {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  int base = 10;
  if (!word.empty() && word.front() == '$') {
    base = 16;
    word.remove_prefix(1);
  }
  if (word.empty()) return MenuWord::not_number;
  std::int64_t magnitude = 0;
  for (const char c : word) {
    const int d = digit_value(c, base);
    if (d < 0) return MenuWord::not_number;
    magnitude = magnitude * base + d;
    // Tested after each digit, so a long word cannot overflow the 64-bit magnitude; 2147483648
    // itself passes, since "-2147483648" needs it.
    if (magnitude > 2147483648LL) return MenuWord::not_number;  // beyond signed 32 bits
  }
  const std::int64_t v = negative ? -magnitude : magnitude;
  if (v > 2147483647LL) return MenuWord::not_number;
  value = static_cast<std::int32_t>(v);
  return MenuWord::number;
}

}  // namespace brovik
