// SPDX-License-Identifier: GPL-3.0-or-later
#include "default_bin_table.h"

#include <sstream>

namespace brovik::default_bin {

namespace {

// Windows-1252 bytes 0x80-0x9F and the characters they stand for (0: unassigned).
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool cp1252_byte(char32_t c, unsigned char& byte) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    byte = static_cast<unsigned char>(c);
    return true;
  }
  for (unsigned i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == c) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

bool utf8_to_cp1252(const std::string& utf8, std::string& cp1252) {
  cp1252.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07;
      extra = 3;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size()) return false;
      const auto cont = static_cast<unsigned char>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3F);
    }
    unsigned char byte = 0;
    if (!cp1252_byte(c, byte)) return false;
    cp1252.push_back(static_cast<char>(byte));
    i += extra + 1;
  }
  return true;
}

bool parse_table(const std::string& text, std::vector<std::string>& names, std::string& error) {
  names.clear();
  std::istringstream lines(text);
  std::string line;
  int line_number = 0;
  while (std::getline(lines, line)) {
    ++line_number;
    const std::string content = trim(line);
    if (content.empty() || content[0] == '#') continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    const auto bar1 = content.find('|');
    const auto bar2 = bar1 == std::string::npos ? std::string::npos : content.find('|', bar1 + 1);
    if (bar2 == std::string::npos) {
      error = where + "expected \"number | name | position\"";
      return false;
    }
    const std::string number = trim(content.substr(0, bar1));
    const std::string expected = std::to_string(names.size() + 1);
    if (number != expected) {
      error = where + "expected record number " + expected;
      return false;
    }
    std::string name;
    if (!utf8_to_cp1252(trim(content.substr(bar1 + 1, bar2 - bar1 - 1)), name)) {
      error = where + "the name has a character without a Windows-1252 byte";
      return false;
    }
    if (name.empty() || name.size() > kNameSize) {
      error = where + "the name must have 1 to 21 characters";
      return false;
    }
    if (names.size() == kRecords) {
      error = where + "more than 27 records";
      return false;
    }
    names.push_back(name);
  }
  if (names.size() != kRecords) {
    error = "the table has " + std::to_string(names.size()) + " records, not 27";
    return false;
  }
  return true;
}

std::vector<std::uint8_t> make_default_bin(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> bytes(kFileSize, 0);
  for (std::size_t r = 0; r < kRecords && r < names.size(); ++r) {
    const std::size_t base = r * kRecordSize;
    bytes[base] = static_cast<std::uint8_t>(r + 1);
    for (std::size_t i = 0; i < names[r].size() && i < kNameSize; ++i)
      bytes[base + kNameField + i] = static_cast<std::uint8_t>(names[r][i]);
  }
  return bytes;
}

}  // namespace brovik::default_bin
