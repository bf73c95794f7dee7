// SPDX-License-Identifier: GPL-3.0-or-later
// The PID-to-OTV builder on an arbitrary PID-bin source.
//
// Input: one selector byte (low four bits: the target number; 0x10: no
// templates, so "Default.bin" reads as zeros), then the source's bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harness.h"
#include "convert/pid_to_otv/build_otv_from_pid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brovik::fuzz::run_first_stage(data, size, brovik::build_otv_from_pid, "tmp.bin", 2,
                                {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 60}, brovik::Chain::pid_to_otv);
  return 0;
}
