// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik convert` with a source its --von does not take, or one that
// cannot be opened: the log says what the file is in the words of the
// command line, or why the file cannot be opened, and the exit code is 1.
#include <gtest/gtest.h>

#include <string>

#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ConvertRefusals, ARefusedSourceNamesTheOptionThatTakesIt) {
  TempDir dir;
  ASSERT_TRUE(imagekit::write_file(dir.file("pid.bin"), imagekit::stress_pid_image(10, 3)));
  ASSERT_TRUE(imagekit::write_file(dir.file("otv.bin"), imagekit::stress_otv_image(10, 3)));
  ASSERT_TRUE(imagekit::write_file(dir.file("liste.dvb"), imagekit::stress_dbox_list(10)));
  const std::string faulty = "   Die Quell.bin ist fehlerhaft!!\n";
  const struct {
    std::vector<std::string> args;
    std::string lines;
  } cases[] = {
      {{"convert", "--von", "otv", "--nach", "mczap", "pid.bin"},
       faulty + "   Das ist ein PID-bin (Easy) - mit --von pid umsetzen\n"},
      {{"convert", "--von", "otv", "--nach", "easy", "pid.bin"}, faulty + "   Das ist schon ein PID-bin (Easy)\n"},
      {{"convert", "--von", "pid", "--nach", "mczap", "otv.bin"}, faulty + "   Das ist ein OTV-bin - mit --von otv umsetzen\n"},
      {{"convert", "--von", "otv", "--nach", "mczap", "liste.dvb"},
       faulty + "   Das ist eine dbox-Liste - mit --von dbox --nach matrix65 umsetzen\n"},
      {{"convert", "--von", "dbox", "--nach", "matrix65", "otv.bin"},
       "  fehler=7 (keine dbox-Liste)\n   bin OK\n" + faulty + "   Das ist ein OTV-bin - mit --von otv umsetzen\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args[4] + " " + c.args[5]);
    const RunResult r = run_brovik_args(dir.path(), c.args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, c.lines)) << r.out;
    EXPECT_EQ(list_dir(dir.path()), "liste.dvb otv.bin pid.bin");
  }
}

TEST(ConvertRefusals, AMissingSourceIsNamedWithItsReasonOnceInTheLog) {
  TempDir dir;
  const RunResult r = run_brovik_args(dir.path(), {"convert", "--von", "pid", "--nach", "mczap", "fehlt.bin"});
  EXPECT_EQ(r.exit_code, 1);
  const std::string why = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n   \"fehlt.bin\": gibt es nicht\n";
  EXPECT_TRUE(contains(r.out, why)) << r.out;
  // The log clears nothing: the line stands once.
  EXPECT_EQ(r.out.find("gibt es nicht"), r.out.rfind("gibt es nicht")) << r.out;
}

}  // namespace
}  // namespace brovik::test
