// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a dbox service list into "tmp.dvb".
#pragma once

#include "run/stage.h"

namespace brovik {

// Writes the TV and NVOD services of the list (walk 1), then its radio
// services (walk 2), as OTV service records after an OTV image header, lists
// every exported service on the console and counts them in the chain's
// counters of the tally (dbox_counts.h). Only whole 64-byte records are read; bytes after
// the last whole record are ignored. A source that fails the tests of
// formats/dbox_source_rules.h (no whole record; an image or an export) is
// refused before anything is written: its fault line, source_invalid, and
// the output discarded (an older file of its name stays as it was). A list
// that is the output file itself is not touched: status output_not_created.
void export_dbox_services_stage(StageContext& stage);
// Its start: the source counts as sound and the four counts are 0, also
// when the list cannot be read.
void start_dbox_export(RunResults& results);
inline constexpr Stage export_dbox_services{export_dbox_services_stage, {}, start_dbox_export};

}  // namespace brovik
