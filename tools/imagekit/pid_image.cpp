// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagekit/pid_image.h"

#include <algorithm>

#include "formats/pid_layout.h"

namespace brovik::imagekit {

namespace {
// Assembles a PID settings image in a zero-filled buffer of fixed size, with multi-byte numbers
// stored big-endian. The constructor writes the header, the add functions fill consecutive
// transponder and service records, and the counts are set from those or by hand. store_checks
// closes the image, since its sums run over nearly all of it.
void put_be32_at(Bytes& image, std::size_t offset, std::uint32_t v) {
  // The shifts run 24, 16, 8, 0, so 11494000 is stored as 00 AF 62 70.
  for (int k = 0; k < 4; ++k) image.at(offset + k) = static_cast<std::uint8_t>(v >> (8 * (3 - k)));
}
}  // namespace

PidImage::PidImage() : bytes_(pid::kImageSize, 0) {
  const std::uint8_t header[8] = {0x12, pid::kSignature1, 0x00, pid::kLengthByte3,
                                  pid::kLengthByte4, pid::kLengthLow, 0x2C, pid::kModel};
  std::copy(std::begin(header), std::end(header), bytes_.begin());
}

int PidImage::add_transponder(const PidTransponder& t) {
  const int index = transponders_++;
  const std::size_t r = pid::kTransponderTableOffset + static_cast<std::size_t>(pid::kTransponderRecordSize) * index;
  put_be16_at(bytes_, r + pid::kTpTsidField, t.tsid);
  put_be16_at(bytes_, r + pid::kTpOnidField, t.onid);
  // Frequency and symbol rate are plain binary here, unlike the BCD digits of the OTV image.
  put_be32_at(bytes_, r + pid::kTpFrequencyField, t.frequency);
  bytes_[r + pid::kTpPolarisationField] = t.polarisation;
  put_be32_at(bytes_, r + pid::kTpSymbolRateField, t.symbol_rate);
  bytes_[r + pid::kTpSatelliteIndexField] = t.satellite_index;
  return index;
}

int PidImage::add_service(const PidService& s) {
  const int index = services_++;
  const std::size_t r = pid::kServiceTableOffset + static_cast<std::size_t>(pid::kServiceRecordSize) * index;
  for (std::size_t i = 0; i < s.name.size() && i < pid::kSvcNameSize; ++i)
    bytes_.at(r + pid::kSvcNameField + i) = static_cast<std::uint8_t>(s.name[i]);
  bytes_.at(r + pid::kSvcTypeField) = s.type;
  put_be16_at(bytes_, r + pid::kSvcValueAField, s.value_a);
  put_be16_at(bytes_, r + pid::kSvcValueBField, s.value_b);
  return index;
}

void PidImage::set_counts(std::uint16_t transponders, std::uint16_t services, std::uint16_t tv,
                          std::uint16_t radio) {
  put_be16_at(bytes_, pid::kTransponderCountOffset, transponders);
  put_be16_at(bytes_, pid::kServiceCountOffset, services);
  put_be16_at(bytes_, pid::kTvListCountOffset, tv);
  put_be16_at(bytes_, pid::kRadioListCountOffset, radio);
}

// The split goes by position: no type byte is read, so the caller must add the TV services first.
void PidImage::set_counts_from_tables(std::uint16_t tv) {
  const auto services = static_cast<std::uint16_t>(services_);
  // With 2000 services and tv = 1500 the radio count is 500; a tv above the service count gives 0
  // instead of wrapping around.
  set_counts(static_cast<std::uint16_t>(transponders_), services, tv,
             static_cast<std::uint16_t>(services > tv ? services - tv : 0));
}

void PidImage::store_checks() {
  put_be16_at(bytes_, pid::kWordCheckOffset, 0);
  put_be16_at(bytes_, pid::kWordCheckOffset, pid_word_check_of(bytes_));
  // Taken after the word check is in place, because this sum runs to the last byte and includes
  // it.
  put_be16_at(bytes_, pid::kByteCheckOffset, pid_byte_check_of(bytes_));
}

std::uint16_t pid_word_check_of(const Bytes& image) { return word_sum(image, 12, pid::kImageSize - 4); }
std::uint16_t pid_byte_check_of(const Bytes& image) { return byte_sum(image, 13, pid::kImageSize - 1); }

}  // namespace brovik::imagekit
