// SPDX-License-Identifier: GPL-3.0-or-later
// The readable channel table from which the sample files are written
// (data/channels.txt): satellites, their transponders and the services on
// each transponder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brovik::samples {

// The satellites a table may name.
struct Satellite {
  std::string_view keyword;      // as written after "sat"
  std::uint8_t otv_code;         // satellite code of an OTV transponder record
  std::uint8_t pid_index;        // satellite index of a PID transponder record
  std::uint16_t orbital_tenths;  // orbital position in tenths of a degree (east)
};
const std::vector<Satellite>& known_satellites();

enum class ServiceKind { tv, radio, teletext, nvod };

struct Transponder {
  const Satellite* satellite = nullptr;
  std::uint32_t frequency = 0;    // units of 10 kHz (1183650 = 11,836.50 MHz)
  bool vertical = false;
  std::uint32_t symbol_rate = 0;  // 100 S/s units and one zero digit (2750000 = 27,500 kS/s)
  std::uint16_t onid = 0;
  std::uint16_t tsid = 0;
};

struct Service {
  ServiceKind kind = ServiceKind::tv;
  std::uint16_t service_id = 0;
  std::string name;          // Windows-1252, at most kMaxNameLength bytes
  std::uint16_t transponder = 0;  // 1-based number of its transponder in the table
};

inline constexpr std::size_t kMaxNameLength = 20;  // the dbox list holds 20 name bytes

struct ChannelTable {
  std::vector<Transponder> transponders;
  std::vector<Service> services;  // in table order

  // The services of the TV list (tv, teletext, NVOD) and then those of the
  // radio list, each in table order: the order of the settings images.
  std::vector<Service> image_order() const;
  int count(ServiceKind kind) const;
  int tv_list_count() const;  // tv + teletext + NVOD
};

struct ParseResult {
  ChannelTable table;
  std::string error;  // empty on success; otherwise "line N: ..."
};

// Parses the table text (UTF-8; names limited to Latin-1 characters).
ParseResult parse_channel_table(std::string_view text);

// Reads and parses a table file.
ParseResult load_channel_table(const std::string& path);

}  // namespace brovik::samples
