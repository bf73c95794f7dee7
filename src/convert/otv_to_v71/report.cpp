// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_v71/report.h"

#include "run/problem_lines.h"
#include "run/reports.h"

namespace brovik {

// Prints the closing summary from the run state, so it must follow the stages that fill in the
// counts.
void write_v71_report(Console& c, const RunState& r, TargetFile target) {
  transponder_count_text(c, r);
  c.line(" von 300 max.");
  service_count_text(c, r);
  c.line(" von 1999 max.");
  tv_list_count_text(c, r);
  c.line_end();
  radio_list_count_text(c, r);
  c.line_end();
  // The structure stage sets 9 and 29 itself rather than taking them from the source, so these
  // literals must change with it.
  c.line("   Bouquets:      9 von 16 max.");
  c.line("   Satelliten:   29 von 29 max.");
  check_lines(c, r);
  c.line_end();
  write_result_line(c, r.target, target);
  repeat_hidden_problem_lines(c, r);
  c.line_end();
}

}  // namespace brovik
