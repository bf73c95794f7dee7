// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/pid_to_otv/report.h"

#include "run/problem_lines.h"
#include "run/reports.h"

namespace brovik {

void write_pid_report(Console& c, const RunState& r, TargetFile target) {
  four_count_lines(c, r);
  c.line("   Bouquets:     0");  // the PID image counts no bouquets
  check_lines(c, r);
  c.line_end();
  write_result_line(c, r.target, target);
  repeat_hidden_problem_lines(c, r);
}

}  // namespace brovik
