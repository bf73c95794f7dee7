// SPDX-License-Identifier: GPL-3.0-or-later
// The exit status after the chains a run ran.
#include <gtest/gtest.h>

#include <optional>

#include "app/main_flow.h"
#include "doubles/recording_console.h"

namespace brovik {
namespace {

constexpr ChainResult kOk = ChainResult::succeeded;
constexpr ChainResult kFailed = ChainResult::failed;

TEST(ExitStatus, IsTwoWhenNoChainRanAndOneWhenTheChainThatRanFailed) {
  EXPECT_EQ(exit_status(std::nullopt), 2);
  EXPECT_EQ(exit_status(kOk), 0);
  EXPECT_EQ(exit_status(kFailed), 1);
}

TEST(ExitStatus, ChoicesThatSelectNoChainGiveTwo) {
  struct Case {
    std::uint8_t source, typed_target;
    const char* line;
  } cases[] = {
      {2, 1, "   Quell- und Zielformat gleich!!\n"},
      {1, 15, "   Eingabefehler!\n"},
      // Nothing selected: why, and what to choose.
      {1, 0, "   Ziel 0 gibt es nicht - Ziel 1-14 w\xE4hlen\n"},
      {0, 2, "   Quelle 0 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) w\xE4hlen\n"},
      // The FakeONID chain has no Conax / SX target.
      {3, 60, "   Quelle 3 hat kein Ziel 60 - Ziel 2-5, 7-10, 13 oder 14 w\xE4hlen\n"},
  };
  for (const Case& c : cases) {
    RunState run;
    run.source_format = c.source;
    run.target_row = c.typed_target;
    RecordingConsole console;
    EXPECT_EQ(run_chosen_chains(run, console), kExitNothingRan) << int(c.source) << "/" << int(c.typed_target);
    EXPECT_EQ(console.output(), c.line);
  }
}

}  // namespace
}  // namespace brovik
