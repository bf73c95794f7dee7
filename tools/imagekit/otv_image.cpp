// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagekit/otv_image.h"

#include <algorithm>

#include "io/coding.h"
#include "formats/otv_layout.h"

namespace brovik::imagekit {

// Assembles an OTV settings image in one zero-filled buffer of fixed size. The constructor lays
// down header and trailer; add_service and add_transponder then fill consecutive records and
// advance the counters that set_counts_from_tables reads. store_checks belongs at the end, because
// its sums run over nearly the whole image and a later change through bytes() leaves them stale.
OtvImage::OtvImage(std::uint8_t model) : bytes_(otv::kStandardSize, 0) {
  const std::uint8_t header[8] = {otv::kSignature0,   otv::kSignature1,   otv::kLengthByte2,
                                  otv::kLengthByte3,  otv::kLengthByte4,  otv::kLengthLowStandard,
                                  otv::kHeaderByte6,  model};
  std::copy(std::begin(header), std::end(header), bytes_.begin());
  const std::int32_t t = otv::kTrailerOffset;
  std::copy(std::begin(otv::kTrailerMagic), std::end(otv::kTrailerMagic), bytes_.begin() + t);
  bytes_[t + otv::kTrailerF1Field] = 0x03;
  bytes_[t + otv::kTrailerF2Field] = 0x07;
  bytes_[t + otv::kTrailerSpaceField] = otv::kTrailerSpace;
}

int OtvImage::add_service(const OtvService& s) {
  const int slot = services_++;
  const std::size_t r = otv::kServiceTableOffset + static_cast<std::size_t>(otv::kServiceRecordSize) * slot;
  put_be16_at(bytes_, r + otv::kServiceNumberField, s.number);
  bytes_.at(r + otv::kServiceTypeField) = s.type;
  // A name beyond kServiceNameSize is cut; a shorter one keeps the constructor's zero bytes behind
  // it, as each slot is filled only once.
  for (std::size_t i = 0; i < s.name.size() && i < otv::kServiceNameSize; ++i)
    bytes_[r + otv::kServiceNameField + i] = static_cast<std::uint8_t>(s.name[i]);
  put_be16_at(bytes_, r + otv::kServiceValueAField, s.value_a);
  put_be16_at(bytes_, r + otv::kServiceValueBField, s.value_b);
  bytes_[r + otv::kServiceFlagsField] = s.flags;
  return slot;
}

int OtvImage::add_transponder(const OtvTransponder& t) {
  const int index = transponders_++;
  const std::size_t r =
      otv::kTransponderAreaOffset + static_cast<std::size_t>(otv::kTransponderRecordSize) * index;
  // The previous record was marked as the last when it was written, so its mark has to change now.
  // After three calls the marks read more, more, last.
  if (index > 0) bytes_.at(r - otv::kTransponderRecordSize + otv::kTpContinuationField) = otv::kContinuationMore;
  bytes_.at(r + otv::kTpSatelliteCodeField) = t.satellite_code;
  put_be16_at(bytes_, r + otv::kTpOnidField, t.onid);
  put_be16_at(bytes_, r + otv::kTpTsidField, t.tsid);
  bytes_[r + otv::kTpConst11Field] = otv::kTpConst11;
  bytes_[r + otv::kTpConst14Field] = otv::kTpConst14;
  for (int k = 0; k < 4; ++k) {
    bytes_[r + otv::kTpFrequencyField + k] = bcd8_byte(t.frequency, k);
    bytes_[r + otv::kTpSymbolRateField + k] = bcd8_byte(t.symbol_rate, k);
  }
  // Astra 19,2°E, Hotbird 13°E and Kopernikus 23,5°E get their orbital
  // position, as the PID-to-OTV builder writes it.
  std::uint8_t orbital_high = 0, orbital_low = 0;
  // The two bytes read as BCD tenths of a degree: 0x01 0x92 is 19.2 and 0x02 0x35 is 23.5. Any
  // other satellite code leaves both at zero.
  if (t.satellite_code == 2) {
    orbital_high = 0x01;
    orbital_low = 0x92;
  } else if (t.satellite_code == 1) {
    orbital_high = 0x01;
    orbital_low = 0x30;
  } else if (t.satellite_code == 17) {
    orbital_high = 0x02;
    orbital_low = 0x35;
  }
  bytes_[r + otv::kTpOrbitalField] = orbital_high;
  bytes_[r + otv::kTpOrbitalField + 1] = orbital_low;
  bytes_[r + otv::kTpPolarisationField] = t.polarisation;
  bytes_[r + otv::kTpConst31Field] = otv::kTpConst31;
  bytes_[r + otv::kTpContinuationField] = otv::kContinuationLast;
  return index;
}

void OtvImage::set_counts(std::uint16_t tv, std::uint16_t radio, std::uint16_t transponders,
                          std::uint16_t services, std::uint16_t bouquets, std::uint16_t satellites) {
  const std::size_t c = otv::kCountBlockOffset;
  put_be16_at(bytes_, c + otv::kCountTvList, tv);
  put_be16_at(bytes_, c + otv::kCountRadioList, radio);
  put_be16_at(bytes_, c + otv::kCountTransponders, transponders);
  put_be16_at(bytes_, c + otv::kCountServices, services);
  put_be16_at(bytes_, c + otv::kCountBouquets, bouquets);
  put_be16_at(bytes_, c + otv::kCountSatellites, satellites);
}

void OtvImage::set_counts_from_tables(std::uint16_t bouquets, std::uint16_t satellites) {
  std::uint16_t tv = 0, radio = 0;
  for (int k = 0; k < services_; ++k) {
    // The type is read back from the image, so a change made through bytes() is counted too.
    // Whatever is not radio goes to the TV list, so both counts add up to services_: types 1, 2,
    // 3, 4 give three TV and one radio.
    const std::uint8_t type =
        bytes_[otv::kServiceTableOffset + static_cast<std::size_t>(otv::kServiceRecordSize) * k + otv::kServiceTypeField];
    if (type == otv::kServiceRadio) ++radio; else ++tv;
  }
  set_counts(tv, radio, static_cast<std::uint16_t>(transponders_), static_cast<std::uint16_t>(services_), bouquets,
             satellites);
}

void OtvImage::store_checks() {
  const std::size_t size = bytes_.size();
  // The word check must be stored first: the byte sum runs to the last byte of the image and so
  // includes these two.
  put_be16_at(bytes_, size - 2, otv_word_check_of(bytes_, size));
  put_be16_at(bytes_, otv::kByteCheckOffset, otv_byte_check_of(bytes_, size));
}

std::uint16_t otv_word_check_of(const Bytes& image, std::size_t size) {
  // The second argument is the offset of the last word, not of the last byte. With 115,420 bytes
  // that word starts at 115,416, and the sum ends just before the check stored at 115,418.
  return word_sum(image, 12, size - 4);
}

std::uint16_t otv_byte_check_of(const Bytes& image, std::size_t size) {
  return byte_sum(image, 15, size - 1);
}

}  // namespace brovik::imagekit
