// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/chain.h"
#include "run/problem_lines.h"

#include <gtest/gtest.h>

#include "doubles/recording_console.h"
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

StageStatus write_failing_stage(RunState&, Console&, const std::string&, const std::string&) {
  return StageStatus::write_failed;
}

StageStatus missing_input_stage(RunState&, Console&, const std::string&, const std::string&) {
  return StageStatus::input_missing;
}

TEST(Chain, AFailedStageLeavesNoTemporaryFileForTheNextStage) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  imagekit::write_file("bin.tmp", {2});
  imagekit::write_file("source.bin", {3});
  RunState run;
  RecordingConsole c;
  // The earlier image this stage read goes, so the next stages find no input.
  run_stage(run, c, write_failing_stage, "tmp.bin", "bin.tmp");
  EXPECT_FALSE(file_exists("tmp.bin"));
  EXPECT_FALSE(file_exists("bin.tmp"));
  // An older image under the failed stage's output name goes too; the
  // user's files and the target files stay.
  imagekit::write_file("tmp.bin", {1});
  run_stage(run, c, missing_input_stage, "source.bin", "tmp.bin");
  EXPECT_FALSE(file_exists("tmp.bin"));
  EXPECT_TRUE(file_exists("source.bin"));
  imagekit::write_file("McZap.bin", {4});
  run_stage(run, c, missing_input_stage, "source.bin", "McZap.bin");
  EXPECT_TRUE(file_exists("McZap.bin"));
}

TEST(Chain, ASuccessfulStageKeepsItsFiles) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  RunState run;
  RecordingConsole c;
  run_stage(run, c, [](RunState&, Console&, const std::string&, const std::string&) { return StageStatus::ok; },
            "tmp.bin", "bin.tmp");
  EXPECT_TRUE(file_exists("tmp.bin"));
}

TEST(Chain, ANameWithANulByteIsNoTemporaryFileEvenWhenItsPartBeforeTheNulIsOne) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  RunState run;
  RecordingConsole c;
  run.source_name = std::string("tmp.bin") + '\0' + "x";
  EXPECT_FALSE(source_is_temporary_file(run, c));
  run.source_name = "tmp.bin";
  EXPECT_TRUE(source_is_temporary_file(run, c));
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
  RunState run;
  RecordingConsole c;
  clear_with_banner(run, c);
  EXPECT_EQ(c.output(), "\x0c   ***  Brovik v0.09 - das Brovik-Team  ***\n\n");
}

TEST(Chain, ANameGivenOnTheCommandLineIsNeitherAskedForNorRead) {
  RunState run;
  run.source_name = "given.bin";
  run.source_name_given = true;
  RecordingConsole c("typed.bin\n");
  read_source_name(run, c, "   Easy - bin? ");
  EXPECT_EQ(run.source_name, "given.bin");
  EXPECT_EQ(c.output(), "");
  EXPECT_EQ(c.read_line(), "typed.bin");
}

// A log keeps every line: no clear, no banner, only the end of a begun
// line; so a problem line before it stays in sight and is not hidden.
TEST(Chain, OnAConsoleThatDoesNotClearAClearWritesNoBannerAndHidesNoProblemLine) {
  RunState run;
  RecordingConsole c;
  c.set_clearing(false);
  c.line("before");
  write_problem_line(run, c, "  fehler=1");
  clear_with_banner(run, c);
  c.text("begun");
  clear_with_banner(run, c);
  c.line("after");
  EXPECT_EQ(c.output(), "before\n  fehler=1\nbegun\nafter\n");
  EXPECT_EQ(run.problems.hidden, 0u);
}

}  // namespace
}  // namespace brovik
