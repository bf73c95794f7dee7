#include "run/chain.h"

#include <gtest/gtest.h>

#include "console/recording_console.h"
#include "imagekit/image_file.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using test::file_exists;
using test::TempDir;

TEST(Chain, RemovingAMissingTemporaryFileSaysCannotFind) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  RecordingConsole c;
  remove_temp_file(c, "tmp.bin");
  remove_temp_file(c, "bin.tmp");
  EXPECT_EQ(c.output(), "Cannot find bin.tmp\n");
  EXPECT_FALSE(file_exists(dir.file("tmp.bin")));
}

StageStatus failing_output_stage(RunState& run, Console&, const std::string&, const std::string&) {
  run.file_pos = 42;
  return StageStatus::output_not_created;
}

TEST(Chain, RunStageWritesTheStatusLineInTheChosenWording) {
  RunState run;
  RecordingConsole c;
  EXPECT_EQ(run_stage(run, c, failing_output_stage, "a", "b", Wording::temp), StageStatus::output_not_created);
  EXPECT_EQ(c.output(), "   *** keine TEMP im Arbeitsverzeichnis ***\n");
  EXPECT_EQ(run.file_pos, 42);
}

TEST(Chain, ReadingANameAtTheEndOfInputGivesTheEmptyName) {
  RunState run;
  run.source_name = "old";
  RecordingConsole c("");
  read_source_name(run, c, "   Easy - bin? ");
  EXPECT_EQ(run.source_name, "");
  EXPECT_EQ(c.output(), "   Easy - bin? ");
  RecordingConsole typed(" name with blanks.bin \n");
  read_source_name(run, typed, "? ");
  EXPECT_EQ(run.source_name, " name with blanks.bin ");
}

TEST(Chain, ClearWritesTheBannerAndABlankLine) {
  RecordingConsole c;
  clear_with_banner(c);
  EXPECT_EQ(c.output(), "\x0c   ***  Brovik v0.09 - das Brovik-Team  ***\n\n");
}

}  // namespace
}  // namespace brovik
