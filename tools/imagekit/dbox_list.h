// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a dbox service list: consecutive 64-byte records. Field numbers
// are 1-based positions within a record.
#pragma once

#include <cstdint>
#include <string>

#include "imagekit/image_file.h"

namespace brovik::imagekit {

struct DboxService {
  std::uint8_t type = 1;          // field 28: 1 TV, 2 radio, 4 NVOD
  std::string name;               // fields 33..52, 20 bytes
  std::uint8_t field5 = 0;        // fields 5, 6: copied into the export
  std::uint8_t field6 = 0;
  std::uint16_t number9 = 0;      // fields 9-10, big-endian
  std::uint16_t number11 = 0;     // fields 11-12
  std::uint16_t number31 = 0;     // fields 31-32
  std::uint16_t number63 = 0;     // fields 63-64
};

inline constexpr std::size_t kDboxRecordSize = 64;

// One 64-byte record.
Bytes dbox_record(const DboxService& service);

class DboxList {
 public:
  void add(const DboxService& service);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace brovik::imagekit
