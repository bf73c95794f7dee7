// SPDX-License-Identifier: GPL-3.0-or-later
// The PID sources the OTV tests convert, and the bytes the tests expect in
// the OTV images built from them, written out field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/pid_image.h"

namespace brovik::test {

// Three TV services and two radio services; four transponders on Astra
// (index 8), Hotbird (10), Kopernikus (7) and Tuerksat 1C (0), horizontal
// and vertical; header bytes 10-15 = AB CD 01 02 03 04.
imagekit::PidImage sample_pid();
inline constexpr int kSampleTv = 3;
inline constexpr int kSampleRadio = 2;
inline constexpr int kSampleTransponders = 4;

struct SampleService {
  std::string name;
  std::uint16_t value_a;
  std::uint16_t value_b;
};
std::vector<SampleService> sample_services();
std::vector<imagekit::PidTransponder> sample_transponders();

// A PID image with `services` services ("Sender 1", ...), `tv` of them in
// the TV list, and `transponders` Astra transponders.
imagekit::PidImage pid_with(int services, int tv, int transponders);

// The 32-byte OTV service record: 00 00, type, 22 name bytes, 00, A, B, 00 00.
imagekit::Bytes otv_service_record(std::uint8_t type, const std::string& name, std::uint16_t a, std::uint16_t b);

// The 40-byte OTV transponder record as the builder writes it, from the
// already converted values (satellite code, BCD bytes, orbital bytes, OTV
// polarisation, continuation byte).
struct ExpectedTransponder {
  std::uint8_t code;
  std::uint16_t onid;
  std::uint16_t tsid;
  std::uint8_t frequency[4];
  std::uint8_t symbol_rate[4];
  std::uint8_t orbital[2];
  std::uint8_t polarisation;
  std::uint8_t continuation;
};
imagekit::Bytes otv_transponder_record(const ExpectedTransponder& t);

// Bytes [offset, offset + n) of an image (shorter at its end).
imagekit::Bytes slice(const imagekit::Bytes& image, std::size_t offset, std::size_t n);

// What the builder writes on the console for sample_pid() with the
// shipped "Default.bin", from its first clear to its last line end.
std::string sample_listing();

// The generated "Default.bin" and a copy of it in a folder.
std::string default_bin_path();
imagekit::Bytes default_bin();
void copy_default_bin(const std::string& dir);

}  // namespace brovik::test
