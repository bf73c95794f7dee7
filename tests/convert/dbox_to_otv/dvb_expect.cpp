// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/dbox_to_otv/dvb_expect.h"

#include <cstdint>

namespace brovik::test {

using imagekit::Bytes;
using imagekit::DboxService;

// Builds the expected bytes and console text for the dbox tests from the same DboxService values
// that make up the input list. dvb_file puts the dvb_record results behind dvb_header, and listing
// joins the listing_line results of the two walks. Neither selects or sorts, so callers must pass
// the exported services already in output order.
Bytes dbox_list(const std::vector<DboxService>& services) {
  imagekit::DboxList list;
  for (const auto& s : services) list.add(s);
  return list.bytes();
}

Bytes dvb_header() { return {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0, 0, 0, 0, 0, 0, 0, 0}; }

// The parts add up to 32 bytes: 2 + 1 + 20 + 2 + 1 + 2 + 2 + 1 + 1. A longer name is cut at 20
// bytes, a shorter one filled with zeros.
Bytes dvb_record(const DboxService& s) {
  Bytes r;
  r.push_back(0x00);  // service number
  r.push_back(0x00);
  r.push_back(s.type);
  for (std::size_t i = 0; i < 20; ++i) r.push_back(i < s.name.size() ? static_cast<std::uint8_t>(s.name[i]) : 0);
  r.push_back(0x00);  // last two bytes of the name
  r.push_back(0x00);
  r.push_back(0x00);  // zero
  r.push_back(0x00);  // value A
  r.push_back(0x00);
  r.push_back(s.field5);  // value B
  r.push_back(s.field6);
  r.push_back(0x00);  // zero
  r.push_back(0x00);  // flags
  return r;
}

Bytes dvb_file(const std::vector<DboxService>& exported) {
  Bytes f = dvb_header();
  for (const auto& s : exported) {
    const Bytes r = dvb_record(s);
    f.insert(f.end(), r.begin(), r.end());
  }
  return f;
}

std::string listing_line(const DboxService& s) {
  auto signed16 = [](std::uint16_t v) { return std::to_string(static_cast<std::int16_t>(v)); };
  return s.name.substr(0, 20) + ", " + signed16(s.number9) + ", " + signed16(s.number11) + ", " +
         signed16(s.number31) + ", " + signed16(s.number63) + "\n    ";
}

std::string listing(const std::vector<DboxService>& walk1, const std::vector<DboxService>& walk2) {
  std::string out = "\n    ";
  for (const auto& s : walk1) out += listing_line(s);
  out += "    ";
  for (const auto& s : walk2) out += listing_line(s);
  return out;
}

// Prints the counts as plain ints, so it matches the signed 16-bit report only up to 32767.
std::string dbox_report(int tv, int radio, int nvod, int service) {
  return "\n"
         "   TV:      " + std::to_string(tv) + "\n" +
         "   Radio:    " + std::to_string(radio) + "\n" +
         "   NVOD:       " + std::to_string(nvod) + "\n" +
         "   Service: " + std::to_string(service) + "\n" +
         "\n";
}

}  // namespace brovik::test
