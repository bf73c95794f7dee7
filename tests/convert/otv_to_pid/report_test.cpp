// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the OTV-to-Easy chain.
#include "convert/otv_to_pid/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "run/chain.h"
#include "convert/otv_to_pid/easy_counts.h"

namespace brovik {
namespace {

// The run as the chain takes its target: row 1.
RunState easy_run() {
  RunState run;
  run.target_row = 1;
  take_target(run, Chain::otv_to_easy);
  return run;
}

TEST(EasyReport, AddsTheAstraCountIntoTheType1Line) {
  RunState run = easy_run();
  run.tally.count(EasyCount::service_type_1) = 10;
  run.tally.count(EasyCount::service_type_2) = 5;
  run.tally.count(EasyCount::service_type_3) = 1;
  run.tally.count(EasyCount::service_type_4) = 2;
  run.tally.count(EasyCount::astra_tv) = 3;
  RecordingConsole c;
  write_easy_report(c, run, TargetFile::written);
  EXPECT_EQ(c.output(),
            "   Transponder:  0\n"
            "   Service:      0\n"
            "   TV-Liste:     0\n"
            "   Radio-Liste:  0\n"
            "   WordCheck:    0x0000\n"
            "   ByteCheck:    0x0000\n"
            "\n"
            "   Servicetyp:\n"
            "   Typ1: 13 (digital TV)\n"
            "   Typ2: 5  (digital Radio)\n"
            "   Typ3: 1    (TeleText)\n"
            "   Typ4: 2    (NVOD Ref.)\n"
            "\n"
            "   -> Easy.bin <-\n");
}

TEST(EasyReport, ShowsTheTypeCountsAsSixteenBitCounts) {
  RunState run = easy_run();
  run.tally.count(EasyCount::service_type_1) = 32767;
  run.tally.count(EasyCount::astra_tv) = 1;
  run.tally.count(EasyCount::service_type_2) = 65535;
  RecordingConsole c;
  write_easy_report(c, run, TargetFile::written);
  EXPECT_NE(c.output().find("   Typ1: -32768 (digital TV)\n   Typ2: -1  (digital Radio)\n"), std::string::npos);
}

TEST(EasyReport, NamesEasyBinAsNotWrittenAndThenRepeatsTheProblemsAClearHid) {
  RunState run = easy_run();
  RecordingConsole c;
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  clear_with_banner(run, c);
  write_status_line(run, c, StageStatus::input_missing, Wording::file);
  c.clear_output();
  write_easy_report(c, run, TargetFile::not_written);
  const std::string end = "   Typ4: 0    (NVOD Ref.)\n"
                          "\n"
                          "   *** Easy.bin nicht geschrieben ***\n"
                          "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";
  ASSERT_GE(c.output().size(), end.size());
  EXPECT_EQ(c.output().substr(c.output().size() - end.size()), end);
}

}  // namespace
}  // namespace brovik
