// SPDX-License-Identifier: GPL-3.0-or-later
// Builds an OTV settings image (standard layout, 115,420 bytes) in memory:
// header, service records, transponder records, count block, trailer and,
// on finish(), both checks.
#pragma once

#include <cstdint>
#include <string>

#include "imagekit/image_file.h"

namespace brovik::imagekit {

struct OtvService {
  std::uint8_t type = 1;       // 1 TV, 2 radio, 3 teletext, 4 NVOD
  std::string name;            // Windows-1252, up to 22 bytes (padded with zero bytes)
  std::uint16_t value_a = 0;   // record +26..+27
  std::uint16_t value_b = 0;   // record +28..+29
  std::uint8_t flags = 0;      // record +31
  std::uint16_t number = 0;    // record +0..+1
};

struct OtvTransponder {
  std::uint8_t satellite_code = 2;     // 1 Hotbird, 2 Astra, ...
  std::uint16_t onid = 1;
  std::uint16_t tsid = 1;
  std::uint32_t frequency = 11494000;  // written as eight BCD digits
  std::uint32_t symbol_rate = 22000000;
  std::uint8_t polarisation = 0x08;    // 0x08 horizontal, 0x0A vertical
};

class OtvImage {
 public:
  // A standard-layout image: header 12 34 00 01 C2 CC 2C <model>, trailer
  // 08 96 06 45 03 07 20 00 00 00, everything else zero.
  explicit OtvImage(std::uint8_t model = 0x37);

  // Appends a service in the next free slot; returns its slot index.
  int add_service(const OtvService& service);
  // Appends a transponder record with the constant bytes (0x85, 0x01, 0x13),
  // the orbital position of Astra, Hotbird and Kopernikus, and the
  // continuation bytes (0x02 in every record but the last).
  int add_transponder(const OtvTransponder& transponder);

  // The seven counts of the count block.
  void set_counts(std::uint16_t tv, std::uint16_t radio, std::uint16_t transponders, std::uint16_t services,
                  std::uint16_t bouquets, std::uint16_t satellites);
  // Counts from what was added: TV list = services of type 1, 3, 4; radio = type 2.
  void set_counts_from_tables(std::uint16_t bouquets = 0, std::uint16_t satellites = 27);

  // Stores the WordCheck and then the ByteCheck of the standard layout.
  void store_checks();

  int services() const { return services_; }
  int transponders() const { return transponders_; }
  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int services_ = 0;
  int transponders_ = 0;
};

// Check sums of an OTV image of `size` bytes (115,420, 115,372 or 115,428):
// WordCheck over offsets 12 .. size - 3, ByteCheck over offsets 15 .. size - 1.
std::uint16_t otv_word_check_of(const Bytes& image, std::size_t size);
std::uint16_t otv_byte_check_of(const Bytes& image, std::size_t size);

}  // namespace brovik::imagekit
