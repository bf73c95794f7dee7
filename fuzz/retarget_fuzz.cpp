// SPDX-License-Identifier: GPL-3.0-or-later
// The re-targeting reader on an arbitrary OTV-bin source.
//
// Input: one selector byte (low four bits: the target number; 0x10: no
// templates; 0x20: the source padded past the long-source marker, which is
// then the source's last byte), then the source's bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harness.h"
#include "convert/otv_to_otv/retarget_stages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brovik::fuzz::run_first_stage(data, size, brovik::retarget_otv_image, "tmp.bin", 1,
                                {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 60}, brovik::Chain::retarget, true);
  return 0;
}
