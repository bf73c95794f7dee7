// SPDX-License-Identifier: GPL-3.0-or-later
// The result line that ends a report, for the reports' tests.
#pragma once

#include <string>

#include "doubles/recording_console.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik::test {

// The last line the report writes: its result line (or the line naming the
// target file as not written), or "" when it shows none.
inline std::string last_result_line(void (*report)(Console&, const RunState&, TargetFile), const RunState& run,
                                    TargetFile target = TargetFile::written) {
  RecordingConsole c;
  report(c, run, target);
  const std::string& out = c.output();
  const std::size_t end = out.size() - 1;
  const std::size_t start = out.rfind('\n', end - 1) + 1;
  const std::string line = out.substr(start, end - start);
  const bool names_target = line.rfind("   ->", 0) == 0 || line.find(" nicht geschrieben ***") != std::string::npos;
  return names_target ? line : "";
}

}  // namespace brovik::test
