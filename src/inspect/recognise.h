// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a file is, from its size and its signature bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "inspect/image_shapes.h"

namespace brovik::inspect {

struct Recognition {
  Kind kind = Kind::unknown;
  OtvForm form = OtvForm::standard;  // for Kind::otv
  // Why it is no image (Windows-1252): for Kind::unknown, and for a dbox
  // list candidate in case a record's type byte does not fit.
  std::string reason;
};

// From the file's first bytes (its first chunk) and its size:
// - an image has the signature byte 0x34 at offset 1 and at offset 5 the
//   low byte of its length field: 0xCC, 0x9C or 0xD4 an OTV-bin image in the
//   standard, later or Conax / SX size, 0x9A a PID-bin image, 0x6A (with
//   0x54 at offset 4) a v7.1 image;
// - the export of a dbox list begins with the export's own 16-byte header
//   (an OTV header with ByteCheck 0) and holds only whole 32-byte records;
// - a file of whole 64-byte records is a dbox list candidate: it is one when
//   every record's type byte (field 28) is 0 to 4, which the caller checks
//   over the whole file (dbox_type_fits);
// - anything else is unknown, with the reason.
Recognition recognise(std::span<const std::uint8_t> head, std::uint64_t size);

// Whether a dbox record's type byte is one of 0-4.
bool dbox_type_fits(std::uint8_t type);
// The reason a dbox candidate is not a dbox list: record `index` (0-based)
// has the type byte `type`.
std::string dbox_misfit_reason(std::uint64_t index, std::uint8_t type);

}  // namespace brovik::inspect
