// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_pid/report.h"

#include <cstdint>
#include <string_view>

#include "convert/otv_to_pid/easy_counts.h"
#include "run/problem_lines.h"
#include "run/reports.h"

namespace brovik {

// Prints the tally and the check results gathered during the run, then the service types, the
// result line for the target and the hidden problem lines.
void write_easy_report(Console& c, const RunState& r, TargetFile target) {
  four_count_lines(c, r);
  check_lines(c, r);
  c.line_end();
  c.line("   Servicetyp:");
  static constexpr std::string_view kTypeNames[4] = {" (digital TV)", "  (digital Radio)", "    (TeleText)",
                                                     "    (NVOD Ref.)"};
  for (std::uint8_t type = 1; type <= 4; ++type) {
    // Services retyped to 9 are in none of the four type counters, so adding them counts nothing
    // twice: 120 of type 1 and 15 Astra services show as 135.
    std::int32_t shown = r.tally.count(service_type_count(type));
    // The Astra TV services (retyped to 9) are shown with type 1.
    if (type == 1) shown += r.tally.count(EasyCount::astra_tv);
    c.text("   Typ");
    c.number(type);
    c.text(": ");
    // A sum above 32,767 shows as negative: 40,000 appears as -25,536.
    c.number(static_cast<std::int16_t>(shown));
    c.line(kTypeNames[type - 1]);
  }
  c.line_end();
  write_result_line(c, r.target, target);
  repeat_hidden_problem_lines(c, r);
}

}  // namespace brovik
