// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/report.h"

#include "convert/otv_to_otv/fake_onid_counts.h"
#include "run/problem_lines.h"
#include "run/reports.h"

namespace brovik {

// The signature has to match the report pointer in ReaderChain, through which the shared procedure
// gets this function.
void write_retarget_report(Console& c, const RunState& r, TargetFile target) {
  c.line_end();
  tv_list_count_text(c, r);
  c.line_end();
  radio_list_count_text(c, r);
  c.line_end();
  c.line("   Netswerke:    0");  // no stage counts networks
  transponder_count_text(c, r);
  c.line_end();
  service_count_text(c, r);
  c.line_end();
  // The reader fills this tally from the source's count block while copying it; it does not count
  // records.
  count_text(c, "   Bouquets:     ", r.tally.bouquet_count);
  c.line_end();
  count_text(c, "   Satelliten:   ", r.tally.satellite_count);
  c.line_end();
  check_lines(c, r);
  c.line_end();
  write_result_line(c, r.target, target);
  repeat_hidden_problem_lines(c, r);
}

void write_fake_onid_report(Console& c, const RunState& r, TargetFile target) {
  c.line_end();
  count_text(c, "   Satelliten:   ", r.tally.satellite_count);
  c.line_end();
  four_count_lines(c, r);
  c.text("   FakeONIDs:    ");
  // Covers both kinds of change the reader makes: numbers given out from 5555 on and repeats
  // lowered below their own ONID.
  c.number(r.tally.count(FakeOnidCount::fake_onids));
  c.line_end();
  check_lines(c, r);
  c.line_end();
  write_result_line(c, r.target, target);
  repeat_hidden_problem_lines(c, r);
}

}  // namespace brovik
