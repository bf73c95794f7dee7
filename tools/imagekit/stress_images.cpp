// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagekit/stress_images.h"

#include <string>

#include "imagekit/dbox_list.h"
#include "imagekit/otv_image.h"
#include "imagekit/pid_image.h"

namespace brovik::imagekit {

namespace {

// Names of 22 bytes at most; some with blanks, Windows-1252 umlauts and
// control bytes that the console must drop.
std::string service_name(int k) {
  // Some literals are split in two because a hex escape takes every hex digit that follows: the E
  // of "Eins" would otherwise become part of \x07.
  static const char* const kStems[] = {"Das Erste", "ZDF", "3sat", "M\xFCnchen TV", "Radio \xC4tna",
                                       "Kanal\x07" "Eins", "S\xFC" "d\x1B[2J", "Sport 24"};
  // The eight stems repeat, and the running number keeps the names apart: k = 0 gives "Das Erste
  // 1", k = 8 "Das Erste 9".
  std::string name = kStems[k % 8];
  name += " ";
  name += std::to_string(k + 1);
  return name.substr(0, 22);
}

}  // namespace

// Records come first, then the counts taken from them, then the checks over both. Values depend
// only on the loop index, so equal arguments give equal bytes.
Bytes stress_otv_image(int services, int transponders) {
  OtvImage image;
  for (int k = 0; k < services; ++k) {
    OtvService s;
    // Services 7, 15, 23 and so on are radio, which makes 250 of 2000.
    s.type = (k % 8 == 7) ? 2 : 1;
    s.name = service_name(k);
    s.number = static_cast<std::uint16_t>(k + 1);
    s.value_a = static_cast<std::uint16_t>(0x100 + k);
    s.value_b = static_cast<std::uint16_t>(0x2000 + k);
    s.flags = static_cast<std::uint8_t>(k % 3);
    image.add_service(s);
  }
  for (int j = 0; j < transponders; ++j) {
    OtvTransponder t;
    // The codes cycle through 1, 2, 17 and 5. The first three get an orbital position in
    // add_transponder; 5 leaves it zero.
    t.satellite_code = static_cast<std::uint8_t>(j % 4 == 0 ? 1 : (j % 4 == 1 ? 2 : (j % 4 == 2 ? 17 : 5)));
    t.onid = static_cast<std::uint16_t>(1 + j % 7);
    t.tsid = static_cast<std::uint16_t>(1000 + j);
    t.frequency = 10700000u + 1000u * static_cast<std::uint32_t>(j);
    t.symbol_rate = j % 2 == 0 ? 27500000u : 22000000u;
    t.polarisation = j % 2 == 0 ? 0x08 : 0x0A;
    image.add_transponder(t);
  }
  image.set_counts_from_tables(0, 27);
  image.store_checks();
  return image.bytes();
}

Bytes stress_pid_image(int services, int transponders) {
  PidImage image;
  // A larger request is cut to 400 here, and the stored count follows, as it comes from the
  // records added.
  for (int j = 0; j < transponders && j < 400; ++j) {
    PidTransponder t;
    t.tsid = static_cast<std::uint16_t>(1000 + j);
    t.onid = static_cast<std::uint16_t>(1 + j % 7);
    t.frequency = 10700000u + 1000u * static_cast<std::uint32_t>(j);
    t.polarisation = j % 2 == 0 ? 0x00 : 0x10;
    t.symbol_rate = j % 2 == 0 ? 27500000u : 22000000u;
    static const std::uint8_t kIndexes[] = {8, 10, 7, 0, 1, 5};
    t.satellite_index = kIndexes[j % 6];
    image.add_transponder(t);
  }
  for (int k = 0; k < services; ++k) {
    PidService s;
    s.name = service_name(k);
    s.type = 1;
    s.value_a = static_cast<std::uint16_t>(0x100 + k);
    s.value_b = static_cast<std::uint16_t>(0x2000 + k);
    image.add_service(s);
  }
  // Every service above has type 1, so this number alone makes the split: of 2000 services the
  // first 1500 count as TV and the other 500 as radio.
  image.set_counts_from_tables(static_cast<std::uint16_t>(services * 3 / 4));
  image.store_checks();
  return image.bytes();
}

Bytes stress_dbox_list(int services) {
  DboxList list;
  for (int k = 0; k < services; ++k) {
    DboxService s;
    // The radio test wins where both match: k = 54 becomes type 2, while k = 10 becomes type 4.
    s.type = static_cast<std::uint8_t>(k % 5 == 4 ? 2 : (k % 11 == 10 ? 4 : 1));
    s.name = service_name(k).substr(0, 20);
    // field5 takes the low byte of k and field6 the next one: k = 300 gives 0x2C and 0x01.
    s.field5 = static_cast<std::uint8_t>(k);
    s.field6 = static_cast<std::uint8_t>(k >> 8);
    s.number9 = static_cast<std::uint16_t>(k + 1);
    s.number11 = static_cast<std::uint16_t>(0x85 + k % 7);
    s.number31 = static_cast<std::uint16_t>(1000 + k % 400);
    s.number63 = static_cast<std::uint16_t>(k % 13);
    list.add(s);
  }
  return list.bytes();
}

Bytes long_otv_source(std::size_t size, std::uint8_t marker, int services, int transponders) {
  Bytes b = stress_otv_image(services, transponders);
  // A size too small to hold the marker is raised until the marker is the last byte, so size 0
  // gives 1,154,012 bytes.
  if (size <= kLongSourceMarkerOffset) size = kLongSourceMarkerOffset + 1;
  // The checks are not stored again, so they still describe only the standard image at the front.
  b.resize(size, 0);
  b[kLongSourceMarkerOffset] = marker;
  return b;
}

Bytes stress_default_bin() {
  static const char* const kSatellites[] = {"Astra 19,2\xB0" "E", "Hotbird 13\xB0" "E", "Kopernikus 23,5\xB0" "E",
                                            "T\xFCrksat 42\xB0" "E", "Sirius 5\xB0" "E", "Thor 1\xB0W"};
  Bytes b(1312, 0);
  // The last round, r = 27, starts at offset 1296 with 16 bytes left: room for 15 name bytes,
  // while byte 30 falls outside and is skipped.
  for (std::size_t r = 0; r * 48 < b.size(); ++r) {
    const std::string name = kSatellites[r % 6];
    for (std::size_t i = 0; i < name.size() && i < 21 && r * 48 + 1 + i < b.size(); ++i) {
      b[r * 48 + 1 + i] = static_cast<std::uint8_t>(name[i]);
    }
    if (r * 48 + 30 < b.size()) b[r * 48 + 30] = static_cast<std::uint8_t>(r + 1);
  }
  return b;
}

Bytes stress_default7_bin() {
  Bytes b(11114, 0);
  std::uint32_t v = 71;
  for (auto& x : b) {
    // The fixed seed and the 32-bit wraparound give the same bytes on every run.
    v = v * 1103515245u + 12345u;
    x = static_cast<std::uint8_t>((v >> 16) % 3 == 0 ? (v >> 8) : 0);
  }
  return b;
}

}  // namespace brovik::imagekit
