// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples/sample_images.h"

#include "formats/otv_layout.h"
#include "formats/pid_layout.h"

namespace brovik::samples {

// All three samples take their type byte from this mapping, so a changed case alters the OTV, PID
// and dbox output together.
std::uint8_t otv_type(ServiceKind kind) {
  switch (kind) {
    case ServiceKind::tv: return otv::kServiceTv;
    case ServiceKind::radio: return otv::kServiceRadio;
    case ServiceKind::teletext: return otv::kServiceTeletext;
    case ServiceKind::nvod: return otv::kServiceNvod;
  }
  // Reached only when the value is none of the four enumerators. With no default label above, a
  // compiler can warn about a newly added kind.
  return otv::kServiceEmpty;
}

imagekit::OtvImage otv_sample(const ChannelTable& table, const imagekit::Bytes& satellite_table,
                              std::uint8_t model) {
  imagekit::OtvImage image(model);
  for (const auto& s : table.image_order()) {
    imagekit::OtvService service;
    service.type = otv_type(s.kind);
    service.name = s.name;
    service.value_a = s.service_id;
    // The 1-based table number is stored unchanged, so the loop below must add every transponder
    // in table order, skipping none.
    service.value_b = s.transponder;
    image.add_service(service);
  }
  for (const auto& t : table.transponders) {
    imagekit::OtvTransponder transponder;
    // The pointer is followed without a test, so each transponder needs its satellite set; a
    // default-constructed one holds null.
    transponder.satellite_code = t.satellite->otv_code;
    transponder.onid = t.onid;
    transponder.tsid = t.tsid;
    transponder.frequency = t.frequency;
    transponder.symbol_rate = t.symbol_rate;
    transponder.polarisation = t.vertical ? otv::kPolarisationVertical : otv::kPolarisationHorizontal;
    image.add_transponder(transponder);
  }
  auto& bytes = image.bytes();
  // Input beyond the table size is ignored and a short one is padded with zeros; an empty one, as
  // main passes without a third argument, gives an all-zero table.
  for (std::size_t i = 0; i < static_cast<std::size_t>(otv::kSatelliteTableSize); ++i)
    bytes[otv::kSatelliteTableOffset + i] = i < satellite_table.size() ? satellite_table[i] : 0;
  image.set_counts_from_tables(0, otv::kBuiltSatelliteCount);
  // Comes last, once the records, satellite table and counts are in place.
  image.store_checks();
  return image;
}

imagekit::PidImage pid_sample(const ChannelTable& table) {
  imagekit::PidImage image;
  for (const auto& t : table.transponders) {
    imagekit::PidTransponder transponder;
    transponder.tsid = t.tsid;
    transponder.onid = t.onid;
    transponder.frequency = t.frequency;
    transponder.polarisation = t.vertical ? pid::kPolarisationVertical : pid::kPolarisationHorizontal;
    transponder.symbol_rate = t.symbol_rate;
    transponder.satellite_index = t.satellite->pid_index;
    image.add_transponder(transponder);
  }
  for (const auto& s : table.image_order()) {
    imagekit::PidService service;
    service.name = s.name;
    service.type = otv_type(s.kind);
    service.value_a = s.service_id;
    service.value_b = s.transponder;
    image.add_service(service);
  }
  // The count fits because image_order() puts the TV list first: with 3 TV, 1 teletext and 2 radio
  // services it is 4, and radio starts at the fifth record.
  image.set_counts_from_tables(static_cast<std::uint16_t>(table.tv_list_count()));
  image.store_checks();
  return image;
}

bool in_dbox_list(const Service& service) { return service.kind != ServiceKind::teletext; }

imagekit::DboxList dbox_sample(const ChannelTable& table) {
  imagekit::DboxList list;
  for (const auto& s : table.services) {
    if (!in_dbox_list(s)) continue;
    // Turns the 1-based number into an index. A 0 wraps to a huge unsigned value, so at() throws
    // instead of reading out of bounds.
    const Transponder& t = table.transponders.at(s.transponder - 1u);
    imagekit::DboxService service;
    service.type = otv_type(s.kind);
    service.name = s.name;
    // High byte first: transponder 300 (0x012C) gives 1 here and 44 in the next field.
    service.field5 = static_cast<std::uint8_t>(s.transponder >> 8);
    service.field6 = static_cast<std::uint8_t>(s.transponder & 0xFF);
    service.number9 = s.service_id;
    service.number11 = t.tsid;
    service.number31 = t.onid;
    service.number63 = t.satellite->orbital_tenths;
    list.add(service);
  }
  return list;
}

imagekit::Bytes default7_stand_in() { return imagekit::Bytes(kDefault7StandInSize, 0); }

}  // namespace brovik::samples
