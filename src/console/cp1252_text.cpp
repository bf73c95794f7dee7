// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/cp1252_text.h"

#include <array>

#include "console/terminal_console.h"

namespace brovik {

namespace {

bool is_control(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// The base letters of the bytes 0xC0-0xFF, lower case; "" keeps the byte.
constexpr std::array<std::string_view, 64> kBaseLetters = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // C0-CF
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss", // D0-DF
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0-EF
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",  // F0-FF
};

}  // namespace

std::string utf8_of_cp1252(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (const char c : cp1252) {
    const auto b = static_cast<std::uint8_t>(c);
    if (is_control(b)) out.push_back('?'); else append_cp1252_as_utf8(out, b);
  }
  return out;
}

bool cp1252_of_utf8(std::string_view utf8, std::string& cp1252, std::string& refused) {
  cp1252.clear();
  refused.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const char32_t cp = next_code_point(utf8, i);
    const int b = cp == kBrokenCodePoint ? -1 : cp1252_byte_of(cp);
    if (b < 0) {
      refused = cp == kBrokenCodePoint ? std::string("\xEF\xBF\xBD") : std::string(utf8.substr(start, i - start));
      return false;
    }
    cp1252.push_back(static_cast<char>(b));
  }
  return true;
}

std::string utf8_of_name_bytes(std::string_view bytes) {
  std::string shown = shown_path_bytes(bytes, true);
  for (char& c : shown)
    if (is_control(static_cast<std::uint8_t>(c))) c = '?';
  return shown;
}

std::uint8_t cp1252_lower(std::uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<std::uint8_t>(b + 0x20);
  switch (b) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return b;
  }
}

std::string cp1252_sort_key(std::string_view cp1252) {
  std::string key;
  key.reserve(cp1252.size());
  for (const char c : cp1252) {
    const std::uint8_t b = cp1252_lower(static_cast<std::uint8_t>(c));
    if (b >= 0xC0 && !kBaseLetters[b - 0xC0].empty()) {
      key.append(kBaseLetters[b - 0xC0]);
      continue;
    }
    switch (b) {
      case 0x9A: key.push_back('s'); break;   // š
      case 0x9C: key.append("oe"); break;     // œ
      case 0x9E: key.push_back('z'); break;   // ž
      case 0x83: key.push_back('f'); break;   // ƒ
      default: key.push_back(static_cast<char>(b)); break;
    }
  }
  return key;
}

}  // namespace brovik
