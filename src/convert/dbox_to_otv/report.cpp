// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/dbox_to_otv/report.h"

#include <cstdint>
#include <string_view>

#include "convert/dbox_to_otv/dbox_counts.h"

namespace brovik {

namespace {

// Prints the dbox counters as labelled lines, with a line end before and after the block.
// count_line narrows each count to 16 bits for display, so 32768 shows as -32768 while the tally
// keeps its value.
void count_line(Console& c, std::string_view label, std::int32_t count) {
  c.text(label);
  c.number(static_cast<std::int16_t>(count));
  c.line_end();
}

}  // namespace

void write_dbox_report(Console& c, const RunResults& r) {
  c.line_end();
  count_line(c, "   TV:      ", r.tally.count(DboxCount::tv));
  count_line(c, "   Radio:    ", r.tally.count(DboxCount::radio));
  count_line(c, "   NVOD:       ", r.tally.count(DboxCount::nvod));
  count_line(c, "   Service: ", r.tally.count(DboxCount::services));
  c.line_end();
}

}  // namespace brovik
