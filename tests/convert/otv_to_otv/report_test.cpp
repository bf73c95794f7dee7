// SPDX-License-Identifier: GPL-3.0-or-later
// The reports of the re-targeting and FakeONID chains.
#include "convert/otv_to_otv/report.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
#include "convert/otv_to_otv/fake_onid_counts.h"
#include "run/otv_target_description.h"
#include "run/chain.h"
#include "support/report_line.h"

namespace brovik {
namespace {

Count16 count(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)}; }

// The selections, and the target the chain describes from them for its reader.
RunState selected(otv::Producer reader, std::uint8_t target, std::uint8_t model = 0, std::uint8_t layout = 0,
                  std::uint8_t ca = 1) {
  RunState run;
  run.target_code = target;
  run.model_variant = model;
  run.layout_rev = layout;
  run.ca_variant = ca;
  describe_otv_target(run, reader);
  return run;
}

TEST(RetargetAndFakeOnidReports, ListTheirCounts) {
  for (const otv::Producer reader : {otv::Producer::otv_reader, otv::Producer::fake_onid_reader}) {
    RunState run = selected(reader, 5);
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
    std::uint8_t target, model, layout, ca;
    const char *retarget, *fake;
  } cases[] = {
      {2, 0, 0, 1, "   -> Matrix65.bin <-", "   -> Matrix65.bin <-"},
      {3, 0, 0, 1, "   -> McZap.bin <-", "   -> McZap.bin <-"},
      {4, 0, 0, 1, "   -> Matrix69.bin <-", "   -> Matrix69.bin <-"},
      {4, 0, 1, 1, "   -> Matrix70.bin <-", "   -> Matrix69.bin <-"},
      {5, 0, 1, 1, "   -> JSTV.bin <-", "   -> JSTV.bin <-"},
      {2, 1, 1, 1, "   -> Action.bin <-", "   -> Action.bin <-"},
      {2, 3, 1, 1, "   -> Matrix35.bin <-", "   -> Matrix35.bin <-"},
      {60, 0, 0, 0, "   -> Conax.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 2, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 4, "   -> GSX_4MB.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 1, "", ""},  // 60 typed directly
  };
  for (const Case& c : cases) {
    const RunState retarget = selected(otv::Producer::otv_reader, c.target, c.model, c.layout, c.ca);
    EXPECT_EQ(test::last_result_line(write_retarget_report, retarget), c.retarget) << int(c.target);
    const RunState fake = selected(otv::Producer::fake_onid_reader, c.target, c.model, c.layout, c.ca);
    EXPECT_EQ(test::last_result_line(write_fake_onid_report, fake), c.fake) << int(c.target);
  }
}

TEST(RetargetAndFakeOnidReports, ATargetNotWrittenIsNamedByTheFileItsStageWrites) {
  struct Case {
    std::uint8_t target, model, layout, ca;
    const char *retarget, *fake;
  } cases[] = {
      {3, 0, 0, 1, "   *** McZap.bin nicht geschrieben ***", "   *** McZap.bin nicht geschrieben ***"},
      // The re-targeting reader writes Matrix70w.bin where its line says Matrix70.
      {4, 0, 1, 1, "   *** Matrix70w.bin nicht geschrieben ***", "   *** Matrix69.bin nicht geschrieben ***"},
      {2, 3, 1, 1, "   *** Matrix35CW.bin nicht geschrieben ***", "   *** Matrix35CW.bin nicht geschrieben ***"},
      // The targets that do not work yet keep their lines.
      {60, 0, 0, 2, "   -> GSX_2MB.bin <- funktioniert noch nicht!!!", ""},
      {60, 0, 0, 1, "", ""},  // 60 typed directly
  };
  for (const Case& c : cases) {
    const RunState retarget = selected(otv::Producer::otv_reader, c.target, c.model, c.layout, c.ca);
    EXPECT_EQ(test::last_result_line(write_retarget_report, retarget, TargetFile::not_written), c.retarget)
        << int(c.target);
    const RunState fake = selected(otv::Producer::fake_onid_reader, c.target, c.model, c.layout, c.ca);
    EXPECT_EQ(test::last_result_line(write_fake_onid_report, fake, TargetFile::not_written), c.fake)
        << int(c.target);
  }
}

TEST(RetargetAndFakeOnidReports, RepeatTheProblemsAClearHidRightAfterTheResultLine) {
  for (const auto report : {write_retarget_report, write_fake_onid_report}) {
    RunState run = selected(otv::Producer::otv_reader, 3);
    RecordingConsole c;
    write_status_line(run, c, StageStatus::read_failed, Wording::file);
    clear_with_banner(run, c);
    c.clear_output();
    report(c, run, TargetFile::not_written);
    const std::string end = "\n   *** McZap.bin nicht geschrieben ***\n"
                            "   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***\n";
    ASSERT_GE(c.output().size(), end.size());
    EXPECT_EQ(c.output().substr(c.output().size() - end.size()), end);
  }
}

}  // namespace
}  // namespace brovik
