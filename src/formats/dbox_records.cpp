// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/dbox_records.h"

namespace brovik::dbox {

std::string record_fault_words(const RecordVerdict& verdict) {
  switch (verdict.fault) {
    case RecordFault::none: break;
    case RecordFault::type_byte: {
      constexpr char kDigits[] = "0123456789ABCDEF";
      // The verdict counts records from 0, the text from 1: record 2 is shown as 3.
      std::string words = "Typbyte (Feld 28) von Datensatz " + std::to_string(verdict.record + 1) + " ist 0x";
      // High four bits first, then the low four, so a type of 5 reads 0x05, with two digits.
      words.push_back(kDigits[verdict.type >> 4]);
      words.push_back(kDigits[verdict.type & 0x0F]);
      return words;
    }
    case RecordFault::no_service: return "kein Service";
  }
  return {};
}

}  // namespace brovik::dbox
