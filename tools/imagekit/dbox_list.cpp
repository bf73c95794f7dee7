// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagekit/dbox_list.h"

namespace brovik::imagekit {

// Serialises services into a flat list of fixed-size records: dbox_record fills one zeroed record
// through 1-based helpers, and DboxList::add appends it, so the order of calls is the order of the
// list.
Bytes dbox_record(const DboxService& s) {
  Bytes r(kDboxRecordSize, 0);
  auto field = [&r](int n) -> std::uint8_t& { return r.at(static_cast<std::size_t>(n - 1)); };
  auto put16 = [&](int n, std::uint16_t v) {
    field(n) = static_cast<std::uint8_t>(v >> 8);
    field(n + 1) = static_cast<std::uint8_t>(v & 0xFF);
  };
  field(5) = s.field5;
  field(6) = s.field6;
  put16(9, s.number9);
  put16(11, s.number11);
  field(28) = s.type;
  put16(31, s.number31);
  // Longer names are cut at 20 bytes; shorter ones keep the zero fill behind them.
  for (std::size_t i = 0; i < s.name.size() && i < 20; ++i) field(33 + static_cast<int>(i)) = static_cast<std::uint8_t>(s.name[i]);
  put16(63, s.number63);
  return r;
}

void DboxList::add(const DboxService& service) {
  const Bytes r = dbox_record(service);
  bytes_.insert(bytes_.end(), r.begin(), r.end());
}

}  // namespace brovik::imagekit
