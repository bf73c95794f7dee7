// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the v7.1 chain.
#include "convert/otv_to_v71/report.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/recording_console.h"
#include "run/chain.h"
#include "run/problem_lines.h"

namespace brovik {
namespace {

// The run as the chain takes its target: row 14.
RunState v71_run() {
  RunState run;
  run.target_row = 14;
  take_target(run, Chain::v71);
  return run;
}

// Splits a number into its high and low byte, high byte first: 300 is 0x012C and becomes {0x01,
// 0x2C}.
Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

// The bouquet and satellite lines are expected although the test sets no value for them, and the
// TV and radio lines carry no maximum.
TEST(V71Report, ShowsTheFixedMaxima) {
  RunState run = v71_run();
  run.tally.transponder_count = count(300);
  run.tally.service_count = count(1999);
  run.tally.tv_list_count = count(1500);
  run.tally.radio_list_count = count(499);
  // A sum of 1 must come out as 0x0001, so the padding to four hex digits is tested too.
  run.word_sum = 1;
  run.byte_sum = 0xBEEF;
  RecordingConsole c;
  write_v71_report(c, run, TargetFile::written);
  EXPECT_EQ(c.output(),
            "   Transponder:  300 von 300 max.\n"
            "   Service:      1999 von 1999 max.\n"
            "   TV-Liste:     1500\n"
            "   Radio-Liste:  499\n"
            "   Bouquets:      9 von 16 max.\n"
            "   Satelliten:   29 von 29 max.\n"
            "   WordCheck:    0x0001\n"
            "   ByteCheck:    0xBEEF\n"
            "\n"
            "   -> Max_71.bin <-\n"
            "\n");
}

TEST(V71Report, NamesMax71AsNotWrittenAndRepeatsTheHiddenProblemsBeforeItsClosingBlankLine) {
  RunState run = v71_run();
  RecordingConsole c;
  write_problem_line(run, c, "   *** Default7.bin fehlt oder ist zu kurz ***");
  write_status_line(run, c, StageStatus::input_missing, Wording::temp);
  clear_with_banner(run, c);
  // Drops the lines already shown, so the output compared below is that of the report alone. The
  // two problem lines can then come only from what the run has kept.
  c.clear_output();
  write_v71_report(c, run, TargetFile::not_written);
  // The blank line closes the report.
  const std::string end = "   ByteCheck:    0x0000\n"
                          "\n"
                          "   *** MAX_71.bin nicht geschrieben ***\n"
                          "   *** Default7.bin fehlt oder ist zu kurz ***\n"
                          "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"
                          "\n";
  // Without this guard a shorter output would make the unsigned difference below wrap, and substr
  // would throw instead of the test failing plainly.
  ASSERT_GE(c.output().size(), end.size());
  EXPECT_EQ(c.output().substr(c.output().size() - end.size()), end);
}

}  // namespace
}  // namespace brovik
