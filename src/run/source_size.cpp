// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/source_size.h"

namespace brovik {

bool source_long_enough(RunState& run, Console& console, ByteStream& in, std::int64_t least,
                        std::string_view fault_line) {
  const std::int64_t size = in.size();
  if (size < 0) return false;
  if (size >= least) return true;
  console.line(fault_line);
  run.source_invalid = true;
  return false;
}

}  // namespace brovik
