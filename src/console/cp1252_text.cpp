// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/cp1252_text.h"

#include <algorithm>
#include <array>

#include "console/cp1252.h"
#include "console/terminal_console.h"

namespace brovik {

namespace {

bool is_control(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// The UTF-8 form of every byte from 0x80 on, as the console writes it; an
// empty entry for the bytes Windows-1252 does not define.
const std::array<std::string, 128>& high_forms() {
  static const std::array<std::string, 128> forms = [] {
    std::array<std::string, 128> f;
    for (std::size_t i = 0; i < f.size(); ++i) {
      std::string s = cp1252_to_utf8(static_cast<std::uint8_t>(0x80 + i));
      if (s != "?") f[i] = std::move(s);
    }
    return f;
  }();
  return forms;
}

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
  const auto& forms = high_forms();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      cp1252.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // A sequence whose bytes are the UTF-8 form of one of the bytes from
    // 0x80 on is that byte; any other character, or a broken sequence, is
    // not in Windows-1252.
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    bool whole = n > 0 && i + n <= utf8.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<std::uint8_t>(utf8[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      refused = "\xEF\xBF\xBD";  // U+FFFD
      return false;
    }
    const std::string_view sequence = utf8.substr(i, n);
    const auto found = std::find(forms.begin(), forms.end(), sequence);
    if (found == forms.end()) {
      refused = std::string(sequence);
      return false;
    }
    cp1252.push_back(static_cast<char>(0x80 + (found - forms.begin())));
    i += n;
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
