// SPDX-License-Identifier: GPL-3.0-or-later
#include "default_bin_table.h"

#include <optional>
#include <sstream>

#include "console/cp1252.h"

namespace brovik::default_bin {

namespace {

// Turns the text table into the fixed-size binary. parse_table trims and checks line by line, has
// utf8_to_cp1252 recode each name and stops with an error text at the first fault; the names it
// gathers, in record order, are what make_default_bin lays out. Carriage returns are trimmed too,
// so CRLF line ends do no harm.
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
    // The loop has no step of its own: next_code_point has to move i past the character it reads.
    const std::optional<std::uint8_t> byte = cp1252_byte(next_code_point(utf8, i));
    if (!byte) return false;
    cp1252.push_back(static_cast<char>(*byte));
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
    // Compared as text, so "01" is refused where "1" is expected.
    if (number != expected) {
      error = where + "expected record number " + expected;
      return false;
    }
    std::string name;
    // In "3 | Nova | 9" the bars are at 2 and 9, so the 6 characters from 3 are trimmed to "Nova".
    // The position after the second bar is neither checked nor kept.
    if (!utf8_to_cp1252(trim(content.substr(bar1 + 1, bar2 - bar1 - 1)), name)) {
      error = where + "the name has a character without a Windows-1252 byte";
      return false;
    }
    // Measured after recoding, so an umlaut counts as one byte, not the two it has in UTF-8.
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
    // Record index 2 starts at byte 96, which holds the number 3; its name follows from byte 97.
    bytes[base] = static_cast<std::uint8_t>(r + 1);
    for (std::size_t i = 0; i < names[r].size() && i < kNameSize; ++i)
      bytes[base + kNameField + i] = static_cast<std::uint8_t>(names[r][i]);
  }
  return bytes;
}

}  // namespace brovik::default_bin
