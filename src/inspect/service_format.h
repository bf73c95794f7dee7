// SPDX-License-Identifier: GPL-3.0-or-later
// The service table of a recognised file (formats/service_table.h).
#pragma once

#include <optional>

#include "formats/service_table.h"
#include "inspect/recognise.h"

namespace brovik::inspect {

// nullopt for a file of no known format.
std::optional<ServiceFormat> service_format(const Recognition& what);

}  // namespace brovik::inspect
