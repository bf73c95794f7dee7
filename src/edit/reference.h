// SPDX-License-Identifier: GPL-3.0-or-later
// A reference order: the services of another file Brovik reads (any
// format), or of the CSV that `brovik list --csv` writes, in their order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "edit/document.h"

namespace brovik::edit {

// The services in `bytes`, in file order (of a dbox list, those of its two
// lists). False when the bytes are neither a file Brovik reads nor such a
// CSV; `why` then says why (Windows-1252).
bool read_reference(std::span<const std::uint8_t> bytes, std::vector<Reference>& services, std::string& why);

}  // namespace brovik::edit
