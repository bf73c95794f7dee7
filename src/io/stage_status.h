// SPDX-License-Identifier: GPL-3.0-or-later
// What a stage, or the writing of a whole file, returns.
#pragma once

#include <cstdint>

namespace brovik {

enum class StageStatus : std::uint8_t {
  ok = 0,                  // ran to its end
  input_missing = 1,       // the input cannot be opened; no output was created
  output_not_created = 2,  // the output cannot be created; the input is closed again
  write_failed = 3,        // a write to the output failed; the incomplete output was deleted
  read_failed = 4,         // a read of the input failed, or the input is not the file it was; the incomplete output was deleted
};

}  // namespace brovik
