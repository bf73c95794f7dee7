// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/pid_to_otv/pid_source.h"

#include <algorithm>

#include "convert/pid_to_otv/satellite_names.h"
#include "support/screens.h"

namespace brovik::test {

// Builds the PID images that the tests convert and, independently of the converter, the OTV
// records and console text they expect back. The sample services and transponders feed
// sample_pid(), while sample_listing() and the chain test spell out the same data again as
// literals, so a change to a sample has to be made in those places too. The order matters: the TV
// services come first, and kSampleTv tells how many they are.
std::vector<SampleService> sample_services() {
  return {
      {"Das Erste", 0x0065, 0x0385},
      {"ZDF", 0x0066, 0x0386},
      {"K\xFCsten TV", 0x0123, 0x4567},
      {"Bayern 3", 0x00A1, 0x0011},
      {"Radio Eins", 0x00A2, 0x0012},
  };
}

// Each entry starts with the TSID and then the ONID, the reverse of their order in the OTV record.
// The polarisation byte 0x00 is listed as h and 0x10 as v. The last symbol rate has only seven
// digits, which tests the leading zero in its BCD form.
std::vector<imagekit::PidTransponder> sample_transponders() {
  return {
      {0x0431, 0x0001, 11494000, 0x00, 22000000, 8},
      {0x1389, 0x013E, 12692500, 0x10, 27500000, 10},
      {0x0007, 0x0055, 11778000, 0x00, 27500000, 7},
      {0x0100, 0x00AA, 12380000, 0x10, 2750000, 0},
  };
}

imagekit::PidImage sample_pid() {
  imagekit::PidImage pid;
  for (const auto& t : sample_transponders()) pid.add_transponder(t);
  for (const auto& s : sample_services()) pid.add_service({s.name, 1, s.value_a, s.value_b});
  pid.set_counts_from_tables(kSampleTv);
  pid.store_checks();
  // Must be a reference, so that the copy below changes the image itself. It comes after
  // store_checks(), so the six bytes stand exactly as given here.
  auto& b = pid.bytes();
  const std::uint8_t tail[6] = {0xAB, 0xCD, 0x01, 0x02, 0x03, 0x04};
  std::copy(std::begin(tail), std::end(tail), b.begin() + 10);
  return pid;
}

// With pid_with(5, 3, 2) the transponders lie at 11000000 and 11001000, and the counts are 2
// transponders, 5 services, 3 TV and 2 radio. Unlike sample_pid(), it does not call
// store_checks().
imagekit::PidImage pid_with(int services, int tv, int transponders) {
  imagekit::PidImage pid;
  for (int j = 0; j < transponders; ++j)
    pid.add_transponder({static_cast<std::uint16_t>(j + 1), 1, 11000000u + 1000u * static_cast<std::uint32_t>(j), 0x00,
                         22000000, 8});
  for (int k = 0; k < services; ++k)
    pid.add_service({"Sender " + std::to_string(k + 1), 1, static_cast<std::uint16_t>(k), 0});
  // The radio count is held at 0 when tv exceeds services, since a negative difference would wrap
  // in the 16-bit cast.
  pid.set_counts(static_cast<std::uint16_t>(transponders), static_cast<std::uint16_t>(services),
                 static_cast<std::uint16_t>(tv), static_cast<std::uint16_t>(services > tv ? services - tv : 0));
  return pid;
}

imagekit::Bytes otv_service_record(std::uint8_t type, const std::string& name, std::uint16_t a, std::uint16_t b) {
  imagekit::Bytes r(32, 0);
  r[2] = type;
  // A longer name is cut after 22 bytes, at offset 24, so byte 25 stays zero.
  for (std::size_t i = 0; i < name.size() && i < 22; ++i) r[3 + i] = static_cast<std::uint8_t>(name[i]);
  imagekit::put_be16_at(r, 26, a);
  imagekit::put_be16_at(r, 28, b);
  return r;
}

imagekit::Bytes otv_transponder_record(const ExpectedTransponder& t) {
  imagekit::Bytes r(40, 0);
  r[0] = t.code;
  imagekit::put_be16_at(r, 2, t.onid);
  imagekit::put_be16_at(r, 4, t.tsid);
  // The bytes at 11, 14 and 31 are the same in every expected record and do not depend on t.
  r[11] = 0x85;
  r[14] = 0x01;
  std::copy(std::begin(t.frequency), std::end(t.frequency), r.begin() + 20);
  std::copy(std::begin(t.symbol_rate), std::end(t.symbol_rate), r.begin() + 24);
  r[28] = t.orbital[0];
  r[29] = t.orbital[1];
  r[30] = t.polarisation;
  r[31] = 0x13;
  r[38] = t.continuation;
  return r;
}

imagekit::Bytes slice(const imagekit::Bytes& image, std::size_t offset, std::size_t n) {
  // An offset at or past the end gives an empty result, so a comparison with expected bytes fails
  // instead of reading outside the image.
  if (offset >= image.size()) return {};
  const std::size_t end = std::min(image.size(), offset + n);
  return imagekit::Bytes(image.begin() + static_cast<std::ptrdiff_t>(offset),
                         image.begin() + static_cast<std::ptrdiff_t>(end));
}

// The numbering starts again at 1 with the first radio service. The first wait line is indented by
// four spaces and the later ones by three, and the tests compare this exactly.
std::string sample_listing() {
  const std::string wait = cleared() + "   bitte warten...\n\n";
  return cleared() + "    bitte warten...\n\n    Service-Liste:\n\n" +
         "     1. Das Erste\n"
         "     2. ZDF\n"
         "     3. K\xFCsten TV\n"
         "     1. Bayern 3\n"
         "     2. Radio Eins\n" +
         wait + "   Transponder-Liste:\n\n" +
         "     11494000, h, 22000000, Astra 19,2\xB0" "E\n"
         "     12692500, v, 27500000, Hotbird 13\xB0" "E\n"
         "     11778000, h, 27500000, Kopernikus 23,5\xB0" "E\n"
         "     12380000, v, 2750000, T\xFC" "rksat 42\xB0" "E\n" +
         wait + "   Sat-Default-Liste:\n\n" + default_satellite_listing() + "\n";
}

// The build has to define the macro as a string literal with the path of the file.
std::string default_bin_path() { return BROVIK_DEFAULT_BIN; }

imagekit::Bytes default_bin() { return imagekit::read_file(default_bin_path()); }

void copy_default_bin(const std::string& dir) { imagekit::write_file(dir + "/Default.bin", default_bin()); }

}  // namespace brovik::test
