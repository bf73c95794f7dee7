// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/source_size.h"

namespace brovik {

bool source_long_enough(RunResults& run, Console& console, ByteStream& in, const SourceRule& least_size) {
  const std::int64_t size = in.size();
  if (size < 0) return false;
  // A source of exactly the least size passes, and so does a longer one: this test sets no upper
  // limit.
  if (size >= least_size.value) return true;
  console.line(fault_line(least_size.fault));
  run.source_invalid = true;
  return false;
}

}  // namespace brovik
