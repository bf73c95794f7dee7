// SPDX-License-Identifier: GPL-3.0-or-later
// The v7.1 builder on an arbitrary OTV-bin source.
//
// Input: one selector byte (0x10: no templates, so "Default7.bin" reads as
// zeros), then the source's bytes. The low four bits pick the source number,
// which the v7.1 chain does not look at.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harness.h"
#include "convert/otv_to_v71/max71_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brovik::fuzz::run_first_stage(data, size, brovik::build_max71_structure, "tmp.bin",
                                size > 0 ? static_cast<std::uint8_t>(data[0] & 0x0F) : 0, {14}, brovik::Chain::v71);
  return 0;
}
