// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/status_line.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"

namespace brovik {
namespace {

TEST(StatusLine, AFailedReadHasItsLineInBothWordings) {
  // Each wording gets its own state and console, so each comparison sees one line only; for a
  // failed read, file and temp must give the same text.
  for (const Wording wording : {Wording::file, Wording::temp}) {
    RunState run;
    RecordingConsole con;
    write_status_line(run, con, StageStatus::read_failed, wording);
    EXPECT_EQ(con.output(), "   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***\n");
  }
}

}  // namespace
}  // namespace brovik
