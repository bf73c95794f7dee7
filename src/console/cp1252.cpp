// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/cp1252.h"

#include <iterator>

namespace brovik {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80-0x9F; 0 for the five
// unassigned bytes. The bytes 0xA0-0xFF are the Latin-1 code points.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Code points up to U+FFFF, which every Windows-1252 character is.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // Three bytes carry 4, 6 and 6 bits: byte 0x80 is U+20AC and comes out as E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::optional<char32_t> cp1252_code_point(std::uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t cp = kHighControls[byte - 0x80];
  if (cp == 0) return std::nullopt;
  return cp;
}

std::optional<std::uint8_t> cp1252_byte(char32_t cp) {
  // U+0080 to U+009F are not taken as bytes here: they go on to the table, which holds none of
  // them, and so end in nullopt.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
  for (std::size_t i = 0; i < std::size(kHighControls); ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

void append_cp1252_as_utf8(std::string& out, std::uint8_t byte) {
  if (const std::optional<char32_t> cp = cp1252_code_point(byte)) {
    append_utf8(out, *cp);
  } else {
    out.push_back('?');
  }
}

std::string cp1252_to_utf8(std::uint8_t byte) {
  std::string out;
  append_cp1252_as_utf8(out, byte);
  return out;
}

// The caller keeps i below text.size(), since the first byte is read unchecked. Every path moves i
// on by at least one, so a loop over the text ends.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  std::size_t n = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // n counts the continuation bytes still to come. C0 and C1 could begin only overlong forms, and
  // F5 and up only code points past U+10FFFF, so they fall to the last branch with the stray
  // continuation bytes.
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
    return kBrokenSequence;
  }
  if (i + n >= text.size()) {  // the sequence is cut off
    ++i;
    return kBrokenSequence;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    // Only the lead byte is given up, so the byte that broke the sequence is decoded afresh: C3 41
    // gives kBrokenSequence, then "A".
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBrokenSequence;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The least code point that needs n continuation bytes: E0 80 80 decodes to 0, below 0x800, and
  // is refused as overlong.
  constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return kBrokenSequence;
  }
  i += n + 1;
  return cp;
}

bool is_format_control(char32_t cp) {
  // The ranges of general category Cf (Unicode 15.1), and U+2028, U+2029;
  // not the soft hyphen U+00AD, a character of Windows-1252 that service
  // names carry and that terminals show as a hyphen or not at all.
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const Range& r : kRanges) {
    if (cp < r.first) return false;
    if (cp <= r.last) return true;
  }
  return false;
}

}  // namespace brovik
