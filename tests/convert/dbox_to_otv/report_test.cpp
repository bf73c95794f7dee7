// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the dbox chain.
#include "convert/dbox_to_otv/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "convert/dbox_to_otv/dbox_counts.h"

namespace brovik {
namespace {

// Sets counters in a RunState, calls write_dbox_report and compares the whole console text,
// including the line ends around the report.
TEST(DboxReport, ShowsItsFourCounters) {
  RunState run;
  run.tally.count(DboxCount::tv) = 2;
  run.tally.count(DboxCount::radio) = 1;
  run.tally.count(DboxCount::nvod) = 1;
  run.tally.count(DboxCount::services) = 5;
  RecordingConsole c;
  write_dbox_report(c, run);
  EXPECT_EQ(c.output(), "\n   TV:      2\n   Radio:    1\n   NVOD:       1\n   Service: 5\n\n");
}

// 32768 is one past the largest signed 16-bit value and wraps to -32768; the counters that were
// not set show as 0.
TEST(DboxReport, ShowsTheCountersAsSixteenBitCounts) {
  RunState run;
  run.tally.count(DboxCount::services) = 32768;
  RecordingConsole c;
  write_dbox_report(c, run);
  EXPECT_EQ(c.output(), "\n   TV:      0\n   Radio:    0\n   NVOD:       0\n   Service: -32768\n\n");
}

}  // namespace
}  // namespace brovik
