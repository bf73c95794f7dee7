// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV extraction for Easy on an arbitrary OTV-bin source.
//
// Input: one selector byte (0x10: no templates), then the source's bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harness.h"
#include "convert/otv_to_pid/easy_extraction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brovik::fuzz::run_first_stage(data, size, brovik::extract_otv_for_easy, "tmp.bin", 1, {1},
                                brovik::Chain::otv_to_easy);
  return 0;
}
