// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a file is, from its size and its signature bytes, and why
// it is none in words.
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

// What formats/recognition.h finds in the file's first bytes (its first
// chunk) and its size, with the reason in words.
Recognition recognise(std::span<const std::uint8_t> head, std::uint64_t size);

// What a whole file held in memory is: recognise() of its bytes, and a
// dbox list candidate checked record by record (the first record whose
// type byte does not fit makes it Kind::unknown, with the reason).
Recognition recognise_whole(std::span<const std::uint8_t> bytes);

// The reason a dbox candidate is not a dbox list: record `index` (0-based)
// has the type byte `type`.
std::string dbox_misfit_reason(std::uint64_t index, std::uint8_t type);

}  // namespace brovik::inspect
