// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/recognition.h"

#include <algorithm>

#include "formats/dbox_layout.h"
#include "formats/pid_layout.h"
#include "formats/v71_layout.h"
#include "io/coding.h"

namespace brovik {

namespace {

constexpr std::uint8_t kV71LengthByte4 = static_cast<std::uint8_t>((v71::kLengthValue >> 8) & 0xFF);  // 0x54
constexpr std::uint8_t kV71LengthLow = static_cast<std::uint8_t>(v71::kLengthValue & 0xFF);           // 0x6A

}  // namespace

// The Conax / SX layout of the re-targeting reader puts 32 zero bytes after
// the header and numbers the service records afresh from 1, so its first
// record, at offset 48, begins with 00 01. The Conax variant of the
// standard layout that the PID builder writes has its first service record
// at offset 16 and writes zero service numbers.
otv::Form conax_form(std::span<const std::uint8_t> head) {
  const std::size_t insert_end = otv::kHeaderSize + otv::kConaxInsertSize;  // 48
  if (head.size() < insert_end + 2) return otv::Form::conax_standard;
  const auto insert = head.subspan(otv::kHeaderSize, otv::kConaxInsertSize);
  const bool zero_insert = std::all_of(insert.begin(), insert.end(), [](std::uint8_t b) { return b == 0; });
  const bool first_number_one = be16(head[insert_end], head[insert_end + 1]) == 1;
  return zero_insert && first_number_one ? otv::Form::conax_sx : otv::Form::conax_standard;
}

namespace {

bool is_dbox_export(std::span<const std::uint8_t> head, std::uint64_t size) {
  if (size < static_cast<std::uint64_t>(otv::kHeaderSize) || head.size() < otv::kHeaderSize) return false;
  if ((size - otv::kHeaderSize) % otv::kServiceRecordSize != 0) return false;
  if ((size - otv::kHeaderSize) / otv::kServiceRecordSize > static_cast<std::uint64_t>(otv::kServiceSlots))
    return false;
  return std::equal(dbox::kExportHeader.begin(), dbox::kExportHeader.end(), head.begin());
}

}  // namespace

FileFormat recognise_format(std::span<const std::uint8_t> head, std::uint64_t size) {
  FileFormat r;
  if (size == 0) {
    r.misfit = Misfit::empty;
    return r;
  }
  if (is_dbox_export(head, size)) {
    r.kind = FileKind::dbox_export;
    return r;
  }
  const bool signature = head.size() > otv::kLengthLowOffset && head[otv::kSignature1Offset] == otv::kSignature1;
  if (signature) {
    const std::uint8_t low = head[otv::kLengthLowOffset];
    r.kind = FileKind::otv;
    if (low == otv::kLengthLowStandard) return r;
    if (low == otv::kLengthLowLater) {
      r.form = otv::Form::later;
      return r;
    }
    if (low == otv::kLengthLowConax) {
      r.form = conax_form(head);
      return r;
    }
    if (low == pid::kLengthLow) {
      r.kind = FileKind::pid;
      return r;
    }
    if (low == kV71LengthLow && head[otv::kLengthLowOffset - 1] == kV71LengthByte4) {
      r.kind = FileKind::v71;
      return r;
    }
    r.kind = FileKind::unknown;
  }
  if (size <= otv::kLengthLowOffset) {
    r.misfit = Misfit::no_header;
  } else if (!signature) {
    r.misfit = Misfit::signature;
    r.found = head[otv::kSignature1Offset];
  } else if (head[otv::kLengthLowOffset] == kV71LengthLow) {
    r.misfit = Misfit::v71_length_byte;
    r.found = head[otv::kLengthLowOffset - 1];
  } else {
    r.misfit = Misfit::length_byte;
    r.found = head[otv::kLengthLowOffset];
  }
  // A candidate: its records decide.
  r.has_dbox_records = size >= static_cast<std::uint64_t>(dbox::kRecordSize);
  if (r.has_dbox_records) r.kind = FileKind::dbox_list;
  return r;
}

}  // namespace brovik
