// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a PID settings image (112,042 bytes) in memory: header, transponder
// records, counts, service records and, on store_checks(), both checks.
#pragma once

#include <cstdint>
#include <string>

#include "imagekit/image_file.h"

namespace brovik::imagekit {

struct PidTransponder {
  std::uint16_t tsid = 1;
  std::uint16_t onid = 1;
  std::uint32_t frequency = 11494000;  // unsigned 32-bit binary
  std::uint8_t polarisation = 0x00;    // 0x00 horizontal, 0x10 vertical
  std::uint32_t symbol_rate = 22000000;
  std::uint8_t satellite_index = 8;    // 8 Astra, 10 Hotbird, ...
};

struct PidService {
  std::string name;           // Windows-1252, up to 22 bytes
  std::uint8_t type = 1;      // record +22
  std::uint16_t value_a = 0;  // record +24..+25
  std::uint16_t value_b = 0;  // record +26..+27
};

class PidImage {
 public:
  // Header 12 34 00 01 B5 9A 2C 01, everything else zero.
  PidImage();

  int add_transponder(const PidTransponder& transponder);
  int add_service(const PidService& service);

  // Transponder count (offset 18), service count M, TV list count N and
  // radio list count.
  void set_counts(std::uint16_t transponders, std::uint16_t services, std::uint16_t tv, std::uint16_t radio);
  // From what was added; the first `tv` services are the TV list.
  void set_counts_from_tables(std::uint16_t tv);

  // WordCheck over offsets 12..112,039 stored at 112,040, then the ByteCheck
  // over offsets 13..112,041 stored at 10.
  void store_checks();

  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int services_ = 0;
  int transponders_ = 0;
};

std::uint16_t pid_word_check_of(const Bytes& image);
std::uint16_t pid_byte_check_of(const Bytes& image);

}  // namespace brovik::imagekit
