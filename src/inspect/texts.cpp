// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/texts.h"

#include <array>
#include <charconv>

namespace brovik::inspect {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

bool is_control(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// Unicode code points of the Windows-1252 bytes 0x80-0x9F (0: unassigned).
constexpr std::array<char16_t, 32> kHighCodePoints = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// The Windows-1252 byte of a code point; '?' when it has none or is a control character.
char cp1252_of(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return '?';
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighCodePoints.size(); ++i) {
    if (kHighCodePoints[i] != 0 && kHighCodePoints[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence at text[i]; advances i. Returns U+FFFD for a
// broken sequence (one byte consumed).
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  std::size_t n = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + n >= text.size()) {  // the sequence is cut off
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are broken sequences too.
  const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return 0xFFFD;
  }
  i += n + 1;
  return cp;
}

}  // namespace

std::string hex4(std::uint16_t value) {
  std::string s = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) s.push_back(kDigits[(value >> shift) & 0xF]);
  return s;
}

std::string hex8(std::uint32_t value) {
  std::string s = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) s.push_back(kDigits[(value >> shift) & 0xF]);
  return s;
}

std::string hex2(std::uint8_t value) {
  std::string s = "0x";
  s.push_back(kDigits[value >> 4]);
  s.push_back(kDigits[value & 0xF]);
  return s;
}

std::string decimal(std::uint64_t value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

std::string decimal_signed(std::int64_t value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

std::string shown_name(std::span<const std::uint8_t> raw) {
  std::size_t n = raw.size();
  while (n > 0 && raw[n - 1] == 0x00) --n;
  std::string s;
  s.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.push_back(is_control(raw[i]) ? '?' : static_cast<char>(raw[i]));
  return s;
}

std::string shown_file_name(std::string_view raw, bool utf8_console) {
  std::string s;
  if (!utf8_console) {
    for (const char c : raw) s.push_back(is_control(static_cast<std::uint8_t>(c)) ? '?' : c);
    return s;
  }
  for (std::size_t i = 0; i < raw.size();) s.push_back(cp1252_of(next_code_point(raw, i)));
  return s;
}

std::string csv_field(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string s = "\"";
  for (const char c : text) {
    if (c == '"') s.push_back('"');
    s.push_back(c);
  }
  s.push_back('"');
  return s;
}

std::string left(std::string_view text, std::size_t width) {
  std::string s(text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string right(std::string_view text, std::size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s.append(text);
  return s;
}

}  // namespace brovik::inspect
