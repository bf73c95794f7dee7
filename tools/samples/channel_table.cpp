// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples/channel_table.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "console/cp1252.h"

namespace brovik::samples {

// Parses a line-based text table of satellites, transponders and services, and orders and counts
// the services for an image. The order of lines carries meaning: a "sat" line applies to the "tp"
// lines after it, and a service belongs to the latest "tp" line. parse_channel_table takes each
// line apart word by word with the small helpers, and the first bad line ends the run with its
// number in the error text.
const std::vector<Satellite>& known_satellites() {
  // The static vector lives until the program ends, so the satellite pointers that
  // parse_channel_table takes into it outlast the call.
  static const std::vector<Satellite> satellites = {
      {"astra", 2, 8, 192},
      {"hotbird", 1, 10, 130},
      {"kopernikus", 17, 7, 235},
      {"tuerksat", 23, 0, 420},
  };
  return satellites;
}

std::vector<Service> ChannelTable::image_order() const {
  std::vector<Service> ordered;
  // Two passes keep the table's order within each group: radio A, tv B, radio C, tv D comes out as
  // B, D, A, C.
  for (const auto& s : services)
    if (s.kind != ServiceKind::radio) ordered.push_back(s);
  for (const auto& s : services)
    if (s.kind == ServiceKind::radio) ordered.push_back(s);
  return ordered;
}

int ChannelTable::count(ServiceKind kind) const {
  int n = 0;
  for (const auto& s : services) n += s.kind == kind ? 1 : 0;
  return n;
}

// Teletext and NVOD count as TV, so this is the length of the first group in image_order.
int ChannelTable::tv_list_count() const { return static_cast<int>(services.size()) - count(ServiceKind::radio); }

namespace {

// A carriage return is dropped only at the end, where CRLF line ends leave one.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word.
std::string_view next_word(std::string_view& rest) {
  rest = trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  // At the end of the line the word is empty. The number parsers and the comparisons in
  // parse_channel_table refuse an empty word, so a missing field needs no test of its own.
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

bool parse_unsigned(std::string_view word, std::uint32_t max, std::uint32_t& value) {
  if (word.empty()) return false;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that is no digit, so the pointer test is what refuses
  // "12x". Signs are refused as well, and a number too large for 32 bits fails through ec.
  return ec == std::errc() && ptr == word.data() + word.size() && value <= max;
}

// "11836.50" -> 1183650 (units of 10 kHz); at most two decimals.
bool parse_frequency(std::string_view word, std::uint32_t& value) {
  const std::size_t dot = word.find('.');
  std::uint32_t whole = 0, cents = 0;
  // Without a dot, dot is npos and substr takes the whole word.
  if (!parse_unsigned(word.substr(0, dot), 99999, whole)) return false;
  if (dot != std::string_view::npos) {
    std::string_view decimals = word.substr(dot + 1);
    if (decimals.empty() || decimals.size() > 2 || !parse_unsigned(decimals, 99, cents)) return false;
    // A single decimal means tenths: "11836.5" yields 5, then 50, and ends as 1183650 just like
    // "11836.50".
    if (decimals.size() == 1) cents *= 10;
  }
  value = whole * 100 + cents;
  return true;
}

// UTF-8 to Windows-1252 for the Latin-1 characters (U+0020..U+007E, U+00A0..U+00FF).
bool to_cp1252(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    // The loop header has no increment; this call moves i past the character.
    const char32_t cp = next_code_point(utf8, i);
    // The accepted characters have the same number in Latin-1 and Windows-1252, so the result of
    // cp1252_byte is used without a test. Control characters are refused.
    if (!((cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF))) return false;
    out.push_back(static_cast<char>(*cp1252_byte(cp)));
  }
  return true;
}

}  // namespace

ParseResult parse_channel_table(std::string_view text) {
  ParseResult result;
  auto& table = result.table;
  const Satellite* satellite = nullptr;
  int line_number = 0;
  auto fail = [&](const std::string& what) {
    result.error = "line " + std::to_string(line_number) + ": " + what;
    // The returned copy still holds the rows read so far, so callers have to look at error before
    // using the table.
    return result;
  };
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so error messages give the line's true
    // position in the text.
    ++line_number;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline uses up all the remaining text, which ends the loop.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    const std::string_view key = next_word(rest);
    if (key == "sat") {
      const std::string_view name = next_word(rest);
      // Cleared first so that the null test below detects an unknown name instead of seeing the
      // satellite of an earlier line.
      satellite = nullptr;
      for (const auto& s : known_satellites())
        if (s.keyword == name) satellite = &s;
      if (satellite == nullptr) return fail("unknown satellite \"" + std::string(name) + "\"");
      if (!trim(rest).empty()) return fail("unexpected text after the satellite");
    } else if (key == "tp") {
      if (satellite == nullptr) return fail("transponder before the first \"sat\" line");
      Transponder t;
      t.satellite = satellite;
      std::uint32_t symbol_rate = 0, onid = 0, tsid = 0;
      if (!parse_frequency(next_word(rest), t.frequency)) return fail("frequency expected (MHz, e.g. 11836.50)");
      const std::string_view pol = next_word(rest);
      if (pol != "H" && pol != "V") return fail("polarisation H or V expected");
      t.vertical = pol == "V";
      if (!parse_unsigned(next_word(rest), 99999, symbol_rate)) return fail("symbol rate expected (kS/s)");
      // Turns kS/s into units of 10 S/s: 22000 becomes 2200000.
      t.symbol_rate = symbol_rate * 100;
      if (!parse_unsigned(next_word(rest), 0xFFFF, onid)) return fail("original network id expected (0..65535)");
      if (!parse_unsigned(next_word(rest), 0xFFFF, tsid)) return fail("transport stream id expected (0..65535)");
      if (!trim(rest).empty()) return fail("unexpected text after the transport stream id");
      t.onid = static_cast<std::uint16_t>(onid);
      t.tsid = static_cast<std::uint16_t>(tsid);
      table.transponders.push_back(t);
    } else if (key == "tv" || key == "radio" || key == "text" || key == "nvod") {
      if (table.transponders.empty()) return fail("service before the first \"tp\" line");
      Service s;
      s.kind = key == "tv" ? ServiceKind::tv
               : key == "radio" ? ServiceKind::radio
               : key == "text" ? ServiceKind::teletext
                               : ServiceKind::nvod;
      std::uint32_t sid = 0;
      if (!parse_unsigned(next_word(rest), 0xFFFF, sid)) return fail("service id expected (0..65535)");
      s.service_id = static_cast<std::uint16_t>(sid);
      const std::string_view name = trim(rest);
      if (name.empty()) return fail("service name expected");
      if (!to_cp1252(name, s.name)) return fail("service name with a character outside Latin-1");
      // Measured after the conversion, so an umlaut counts once although UTF-8 spends two bytes on
      // it.
      if (s.name.size() > kMaxNameLength) return fail("service name longer than 20 characters");
      // The index is 1-based, as the transponder is already in the list: services under the first
      // "tp" line get 1.
      s.transponder = static_cast<std::uint16_t>(table.transponders.size());
      table.services.push_back(s);
    } else {
      return fail("unknown line \"" + std::string(key) + "\"");
    }
  }
  // This error concerns the whole table and so carries no line number.
  if (table.services.empty()) {
    result.error = "the table holds no service";
  }
  return result;
}

ParseResult load_channel_table(const std::string& path) {
  // Binary mode passes the bytes on unchanged; the parser itself copes with CRLF.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ParseResult r;
    r.error = "cannot read " + path;
    return r;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse_channel_table(text.str());
}

}  // namespace brovik::samples
