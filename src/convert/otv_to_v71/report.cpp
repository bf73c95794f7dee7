#include "convert/otv_to_v71/report.h"

#include "convert/otv_to_v71/targets.h"
#include "run/reports.h"

namespace brovik {

void write_v71_report(Console& c, const RunState& r) {
  transponder_count_text(c, r);
  c.line(" von 300 max.");
  service_count_text(c, r);
  c.line(" von 1999 max.");
  tv_list_count_text(c, r);
  c.line_end();
  radio_list_count_text(c, r);
  c.line_end();
  c.line("   Bouquets:      9 von 16 max.");
  c.line("   Satelliten:   29 von 29 max.");
  check_lines(c, r);
  c.line_end();
  c.line(kMax71ResultLine);
  c.line_end();
}

}  // namespace brovik
