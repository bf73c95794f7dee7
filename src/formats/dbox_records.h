// SPDX-License-Identifier: GPL-3.0-or-later
// The one test that tells a dbox service list by its records: every whole
// 64-byte record has a type byte (field 28) of 0 to 4, and at least one
// of them is a service the export takes (1 TV, 2 radio, 4 NVOD). Bytes
// after the last whole record are not looked at. The dbox export, the
// recognition of `brovik check` and `brovik list`, the edit model and the
// hints for a refused source all judge a candidate by it.
//
// Data and words only. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>

#include "formats/dbox_layout.h"

namespace brovik::dbox {

// Whether a record's type byte is one a list has.
constexpr bool type_fits(std::uint8_t type) { return type <= 4; }
// Whether a record of this type is a service the export takes.
constexpr bool is_service(std::uint8_t type) { return type == kTypeTv || type == kTypeRadio || type == kTypeNvod; }

enum class RecordFault : std::uint8_t {
  none,
  type_byte,   // a record's type byte is more than 4: `record`, `type`
  no_service,  // no record is a service
};

struct RecordVerdict {
  RecordFault fault = RecordFault::none;
  std::uint64_t record = 0;  // 0-based, for type_byte
  std::uint8_t type = 0;

  constexpr bool fits() const { return fault == RecordFault::none; }
};

// The test, record by record in file order: take() the type byte of each
// whole record until it returns false (the first record that does not
// fit decides), then verdict().
class RecordTest {
 public:
  constexpr bool take(std::uint8_t type) {
    if (misfit_) return false;
    if (!type_fits(type)) {
      misfit_ = true;
      verdict_ = {RecordFault::type_byte, records_, type};
      return false;
    }
    service_ = service_ || is_service(type);
    ++records_;
    return true;
  }
  constexpr RecordVerdict verdict() const {
    if (misfit_) return verdict_;
    if (!service_) return {RecordFault::no_service, 0, 0};
    return {};
  }

 private:
  std::uint64_t records_ = 0;
  bool misfit_ = false;
  bool service_ = false;
  RecordVerdict verdict_{};
};

// What the verdict found, in the words of the refusal line and of `brovik
// check`: "Typbyte (Feld 28) von Datensatz 3 ist 0xA3" (the record counted
// from 1), "kein Service"; empty when the records fit.
std::string record_fault_words(const RecordVerdict& verdict);

}  // namespace brovik::dbox
