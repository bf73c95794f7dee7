// SPDX-License-Identifier: GPL-3.0-or-later
// The tests the dbox export makes of its source, right after its files are
// opened and before it lists or writes anything, in this order:
// - it holds at least one whole 64-byte record, else "  fehler=6 (File zu
//   kurz)";
// - a source whose size is not a whole number of records and that the
//   recognition (formats/recognition.h) calls a settings image or the
//   export of a list is no service list: "  fehler=7 (keine dbox-Liste)";
// - its records pass the record test (formats/dbox_records.h), else
//   "  fehler=7 (keine dbox-Liste)" and a line that names what the test
//   found: "   Typbyte (Feld 28) von Datensatz 3 ist 0xA3", "   kein
//   Service".
// Every other source is exported (a partial record at its end is
// ignored).
//
// Data only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/dbox_layout.h"
#include "formats/dbox_records.h"
#include "formats/recognition.h"
#include "formats/source_rules.h"

namespace brovik {

// Whether the second test needs the recognition: the size is not a whole
// number of records (and the first test passed).
constexpr bool dbox_source_needs_recognition(std::int64_t size) {
  return size >= dbox::kRecordSize && size % dbox::kRecordSize != 0;
}

// The fault of a source of `size` bytes by the first two tests, for a
// source that the recognition calls `kind` (any kind where it was not
// needed); none when the record test decides.
constexpr std::optional<SourceFault> dbox_source_fault(std::int64_t size, FileKind kind) {
  if (size < dbox::kRecordSize) return SourceFault::fehler_6_too_short;
  if (!dbox_source_needs_recognition(size)) return std::nullopt;
  switch (kind) {
    case FileKind::otv:
    case FileKind::pid:
    case FileKind::v71:
    case FileKind::dbox_export: return SourceFault::fehler_7_no_dbox_list;
    case FileKind::dbox_list:
    case FileKind::template_file:
    case FileKind::unknown: break;
  }
  return std::nullopt;
}

// The fault of records that fail the record test.
inline constexpr SourceFault kDboxRecordFault = SourceFault::fehler_7_no_dbox_list;

// The line after the fault line of records that fail the record test.
inline std::string dbox_record_fault_line(const dbox::RecordVerdict& verdict) {
  return "   " + dbox::record_fault_words(verdict);
}

}  // namespace brovik
