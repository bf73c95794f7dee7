// SPDX-License-Identifier: GPL-3.0-or-later
// The reports of the re-targeting and FakeONID chains.
#include "convert/otv_to_otv/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "convert/otv_to_otv/fake_onid_counts.h"
#include "run/chain.h"
#include "support/report_line.h"

namespace brovik {
namespace {

// Checks the text of the re-targeting and FakeONID reports against fixed expectations, without
// running any reader. A RunState is given a typed row, take_target resolves it for one chain, and
// the report is then written to a RecordingConsole or reduced to its result line. The tests cover
// the order of the counts, the result line for written and unwritten targets, and the repetition
// of an earlier problem. The helper here splits a value into high and low byte, so 0x0102 becomes
// {1, 2}.
Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

// The typed row, and the target the chain takes for it.
RunState selected(Chain chain, std::uint8_t typed) {
  RunState run;
  run.target_row = typed;
  // Must follow the row assignment, since it works from the row. The chain matters too: row 8 is
  // reported as Matrix70 by one chain and as Matrix69 by the other.
  take_target(run, chain);
  return run;
}

// Each count has its own value, so two swapped lines would show. The 7 fake ONIDs appear only in
// the second report, and the 5 bouquets only in the first. The checks read 0x0000 because nothing
// has computed them here.
TEST(RetargetAndFakeOnidReports, ListTheirCounts) {
  for (const Chain chain : {Chain::retarget, Chain::fake_onid}) {
    RunState run = selected(chain, 5);
    run.tally.tv_list_count = count(1);
    run.tally.radio_list_count = count(2);
    run.tally.transponder_count = count(3);
    run.tally.service_count = count(4);
    run.tally.bouquet_count = count(5);
    run.tally.satellite_count = count(6);
    run.tally.count(FakeOnidCount::fake_onids) = 7;
    RecordingConsole r;
    write_retarget_report(r, run, TargetFile::written);
    EXPECT_EQ(r.output(),
              "\n   TV-Liste:     1\n   Radio-Liste:  2\n   Netswerke:    0\n   Transponder:  3\n"
              "   Service:      4\n   Bouquets:     5\n   Satelliten:   6\n   WordCheck:    0x0000\n"
              "   ByteCheck:    0x0000\n\n   -> JSTV.bin <-\n");
    RecordingConsole f;
    write_fake_onid_report(f, run, TargetFile::written);
    EXPECT_EQ(f.output(),
              "\n   Satelliten:   6\n   Transponder:  3\n   Service:      4\n   TV-Liste:     1\n"
              "   Radio-Liste:  2\n   FakeONIDs:    7\n   WordCheck:    0x0000\n   ByteCheck:    0x0000\n"
              "\n   -> JSTV.bin <-\n");
  }
}

TEST(RetargetAndFakeOnidReports, ResultLineFollowsTheTarget) {
  struct Case {
    std::uint8_t typed;
    const char *retarget, *fake;
  } cases[] = {
      {2, "   -> Matrix65.bin <-", "   -> Matrix65.bin <-"},
      {3, "   -> McZap.bin <-", "   -> McZap.bin <-"},
      {4, "   -> Matrix69.bin <-", "   -> Matrix69.bin <-"},
      {8, "   -> Matrix70.bin <-", "   -> Matrix69.bin <-"},
      {10, "   -> JSTV.bin <-", "   -> JSTV.bin <-"},
      {9, "   -> Action.bin <-", "   -> Action.bin <-"},
      {13, "   -> Matrix35.bin <-", "   -> Matrix35.bin <-"},
      {6, "   -> Conax.bin <- funktioniert noch nicht!!!", ""},
      {11, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", ""},
      {12, "   -> GSX_4MB.bin <- funktioniert noch nicht!!!", ""},
      {60, "", ""},  // 60 typed directly
  };
  // Each row is resolved once per chain, because one state cannot serve both reports: rows 6, 11
  // and 12 have a line in the re-targeting report and none in the FakeONID one.
  for (const Case& c : cases) {
    const RunState retarget = selected(Chain::retarget, c.typed);
    EXPECT_EQ(test::last_result_line(write_retarget_report, retarget), c.retarget) << int(c.typed);
    const RunState fake = selected(Chain::fake_onid, c.typed);
    EXPECT_EQ(test::last_result_line(write_fake_onid_report, fake), c.fake) << int(c.typed);
  }
}

// Row 13 shows the difference: a written target is reported as Matrix35.bin, an unwritten one
// under its file name Matrix35CW.bin.
TEST(RetargetAndFakeOnidReports, ATargetNotWrittenIsNamedByTheFileItsStageWrites) {
  struct Case {
    std::uint8_t typed;
    const char *retarget, *fake;
  } cases[] = {
      {3, "   *** McZap.bin nicht geschrieben ***", "   *** McZap.bin nicht geschrieben ***"},
      // The re-targeting reader writes Matrix70w.bin where its line says Matrix70.
      {8, "   *** Matrix70w.bin nicht geschrieben ***", "   *** Matrix69.bin nicht geschrieben ***"},
      {13, "   *** Matrix35CW.bin nicht geschrieben ***", "   *** Matrix35CW.bin nicht geschrieben ***"},
      // The targets that do not work yet keep their lines.
      {11, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", ""},
      {60, "", ""},  // 60 typed directly
  };
  for (const Case& c : cases) {
    const RunState retarget = selected(Chain::retarget, c.typed);
    EXPECT_EQ(test::last_result_line(write_retarget_report, retarget, TargetFile::not_written), c.retarget)
        << int(c.typed);
    const RunState fake = selected(Chain::fake_onid, c.typed);
    EXPECT_EQ(test::last_result_line(write_fake_onid_report, fake, TargetFile::not_written), c.fake) << int(c.typed);
  }
}

TEST(RetargetAndFakeOnidReports, RepeatTheProblemsAClearHidRightAfterTheResultLine) {
  for (const auto report : {write_retarget_report, write_fake_onid_report}) {
    RunState run = selected(Chain::retarget, 3);
    RecordingConsole c;
    write_status_line(run, c, StageStatus::read_failed, Wording::file);
    clear_with_banner(run, c);
    // Drops the status line and the banner, so the text expected below can only come from the
    // report itself.
    c.clear_output();
    report(c, run, TargetFile::not_written);
    // The umlaut is the single byte 0xE4. The escape ends there because the following n is not a
    // hex digit.
    const std::string end = "\n   *** McZap.bin nicht geschrieben ***\n"
                            "   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***\n";
    // Without this check a shorter output would make the unsigned subtraction wrap and substr
    // throw.
    ASSERT_GE(c.output().size(), end.size());
    EXPECT_EQ(c.output().substr(c.output().size() - end.size()), end);
  }
}

}  // namespace
}  // namespace brovik
