// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik list`: the transponders and services of a settings file, as
// aligned columns or as CSV. The file is read in passes of its own for each
// table and never held whole; rows are written as they are read.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace brovik::inspect {

enum class ListStyle : std::uint8_t { table, csv };

// Exit statuses of the command line.
inline constexpr int kExitFine = 0;        // all is well
inline constexpr int kExitFaulty = 1;      // a file is not right (or, for list, of no known format)
inline constexpr int kExitUnreadable = 2;  // a usage error or a file that cannot be read

// Lists the file; errors go to the error channel, which names the file as
// `shown_name` (Windows-1252). Returns kExitFine, kExitFaulty (no known
// format) or kExitUnreadable.
int list_file(Console& out, const std::string& name, std::string_view shown_name, ListStyle style);

}  // namespace brovik::inspect
