// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/texts.h"

#include <array>
#include <charconv>

#include "console/terminal_console.h"

namespace brovik::inspect {

namespace {

// Turns numbers, names and fields into strings for output. The functions keep no state and each
// returns a new string; the hexadecimal ones share this digit table, indexed by four bits at a
// time.
constexpr char kDigits[] = "0123456789ABCDEF";

bool is_control(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::string hex4(std::uint16_t value) {
  std::string s = "0x";
  // The shift is signed because the loop ends when it reaches -4; 0xC5 gives 0x00C5.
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
  // Twenty characters hold the longest value; to_chars writes no terminating zero, so its end
  // pointer bounds the text.
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

std::string decimal_signed(std::int64_t value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

std::string shown_name(std::span<const std::uint8_t> raw) {
  // The bytes 41 00 42 00 00 become A?B: only the zeros at the end are cut.
  std::size_t n = raw.size();
  while (n > 0 && raw[n - 1] == 0x00) --n;
  std::string s;
  s.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.push_back(is_control(raw[i]) ? '?' : static_cast<char>(raw[i]));
  return s;
}

std::string shown_file_name(std::string_view raw, bool utf8_console) { return file_name_as_text(raw, utf8_console); }

std::string csv_field(std::string_view text) {
  // The empty check comes first because front() and back() need at least one character.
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
  // A text already as long as the width is returned whole, never cut.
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
