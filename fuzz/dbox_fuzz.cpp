// SPDX-License-Identifier: GPL-3.0-or-later
// The dbox export on an arbitrary service list.
//
// Input: one selector byte (target number; bit 0x10: no templates), then the
// list's bytes.
#include <cstddef>
#include <cstdint>

#include "convert/dbox_to_otv/dbox_export.h"
#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brovik::fuzz::run_first_stage(data, size, brovik::export_dbox_services, "tmp.dvb", 6, {2, 7, 9, 13},
                                brovik::Chain::dbox);
  return 0;
}
