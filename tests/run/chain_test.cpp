// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/chain.h"
#include "run/problem_lines.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using test::file_exists;
using test::TempDir;

// A stage that copies its input, as far as two bytes go.
void copy_stage(StageContext& stage) {
  imagekit::Bytes b(2);
  const std::size_t n = stage.files.in().read_range(b);
  stage.files.out().write_range(std::span(b).first(n));
}

// Only a file this run wrote is removed: one that stood there before, or
// that another put under the name, stays, and the run says nothing of it.
TEST(Chain, RemovingATemporaryFileRemovesOnlyTheRunsOwnAndSaysCannotFindForAMissingOne) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("source.bin", {1, 2});
  RunState run;
  RecordingConsole c;
  run.folder.work_files.begin();
  ASSERT_EQ(run_stage(run, c, copy_stage, "source.bin", "tmp.bin"), StageStatus::ok);
  imagekit::write_file("bin.tmp", {9});  // not this run's
  remove_temp_file(c, "tmp.bin");
  remove_temp_file(c, "bin.tmp");
  EXPECT_FALSE(file_exists(dir.file("tmp.bin")));
  EXPECT_EQ(imagekit::read_file("bin.tmp"), imagekit::Bytes{9});
  remove_temp_file(c, "tmp.bin");
  EXPECT_EQ(c.output(), "   bin OK\nCannot find tmp.bin\n");
}

// A stage that does nothing with its files, and one whose reading fails.
void idle_stage(StageContext&) {}
// The function returns void and throws nothing, so the mark on the stage's files is the one way
// run_stage can learn of this failure.
void failing_read_stage(StageContext& stage) { stage.files.note_read_failure(); }

TEST(Chain, RunStageWritesTheStatusLineInTheChosenWording) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("a", {1});
  RunState run;
  RecordingConsole c;
  // The input "a" exists, so the refusal can come from the output alone. Wording::temp changes the
  // status line but not the reason line under it.
  EXPECT_EQ(run_stage(run, c, idle_stage, "a", "no/folder/b", Wording::temp), StageStatus::output_not_created);
  EXPECT_EQ(c.output(),
            "   *** keine TEMP im Arbeitsverzeichnis ***\n"
            "   \"no/folder/b\": den Ordner gibt es nicht\n");
}

TEST(Chain, RunStageHandsTheStageItsFilesOpenAndClosesThem) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("in.bin", {1, 2, 3});
  RunState run;
  run.source_name = "in.bin";
  RecordingConsole c;
  // Copies two of the three input bytes, so the expected {1, 2} proves that the stage's own writes
  // reach the file, not a plain copy of the input.
  const Stage copy_two{[](StageContext& stage) {
    std::uint8_t bytes[2];
    stage.files.in().read_range(bytes);
    stage.files.out().write_range(bytes);
    // "in.bin" has 6 characters, so word_sum becomes 6. That checks both directions: the source
    // name travels from run into the stage, and the result travels back into run.
    stage.results.word_sum = static_cast<std::uint32_t>(stage.chosen.source_name.size());
  }};
  EXPECT_EQ(run_stage(run, c, copy_two, "in.bin", "out.bin"), StageStatus::ok);
  EXPECT_EQ(imagekit::read_file("out.bin"), (imagekit::Bytes{1, 2}));
  EXPECT_EQ(run.word_sum, 6u);
  EXPECT_EQ(c.output(), "   bin OK\n");
  // An input that is not there: the stage does not run.
  EXPECT_EQ(run_stage(run, c, copy_two, "fehlt.bin", "out2.bin"), StageStatus::input_missing);
  // A missing input must be noticed before the output is created, or an empty out2.bin would be
  // left here.
  EXPECT_FALSE(file_exists("out2.bin"));
}

TEST(Chain, AFailedStageLeavesNoTemporaryFileForTheNextStage) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("source.bin", {3});
  RunState run;
  RecordingConsole c;
  run.folder.work_files.begin();
  ASSERT_EQ(run_stage(run, c, copy_stage, "source.bin", "tmp.bin"), StageStatus::ok);
  ASSERT_EQ(run_stage(run, c, copy_stage, "tmp.bin", "bin.tmp"), StageStatus::ok);
  ASSERT_EQ(run_stage(run, c, copy_stage, "bin.tmp", "tmp.bin"), StageStatus::ok);
  // The earlier image this stage read goes, and so does the older image
  // under its output's name, so the next stages find no input.
  run_stage(run, c, failing_read_stage, "tmp.bin", "bin.tmp");
  EXPECT_FALSE(file_exists("tmp.bin"));
  EXPECT_FALSE(file_exists("bin.tmp"));
  EXPECT_EQ(run_stage(run, c, copy_stage, "bin.tmp", "tmp.bin"), StageStatus::input_missing);
  // The user's files and the target files stay.
  run_stage(run, c, failing_read_stage, "source.bin", "tmp.bin");
  EXPECT_FALSE(file_exists("tmp.bin"));
  EXPECT_TRUE(file_exists("source.bin"));
  imagekit::write_file("McZap.bin", {4});
  run_stage(run, c, failing_read_stage, "source.bin", "McZap.bin");
  EXPECT_EQ(imagekit::read_file("McZap.bin"), (imagekit::Bytes{4}));
}

// Outside a chain that uses the work files (the dbox chain), a file of
// such a name is the user's: a failed stage that read it leaves it.
TEST(Chain, AFailedStageLeavesAFileOfAWorkFilesNameThatTheRunDidNotWrite) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  RunState run;
  RecordingConsole c;
  run_stage(run, c, failing_read_stage, "tmp.bin", "tmp.dvb");
  EXPECT_EQ(imagekit::read_file("tmp.bin"), imagekit::Bytes{1});
  EXPECT_FALSE(file_exists("tmp.dvb"));
}

TEST(Chain, ASuccessfulStageKeepsItsFiles) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  RunState run;
  RecordingConsole c;
  // These are the names that the failing stage above loses, so removal depends on the failure and
  // not on the names alone. The idle stage writes nothing, yet bin.tmp exists afterwards.
  run_stage(run, c, idle_stage, "tmp.bin", "bin.tmp");
  EXPECT_TRUE(file_exists("tmp.bin"));
  EXPECT_TRUE(file_exists("bin.tmp"));
}

TEST(Chain, ANameWithANulByteIsNoTemporaryFileEvenWhenItsPartBeforeTheNulIsOne) {
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file("tmp.bin", {1});
  RunState run;
  RecordingConsole c;
  // The name is built by appending because a std::string made from a literal stops at the first
  // NUL. It has 9 characters; a comparison as a C string would see just "tmp.bin" and wrongly
  // match.
  run.source_name = std::string("tmp.bin") + '\0' + "x";
  EXPECT_FALSE(source_is_temporary_file(run, c));
  run.source_name = "tmp.bin";
  EXPECT_TRUE(source_is_temporary_file(run, c));
}

TEST(Chain, ReadingANameAtTheEndOfInputGivesTheEmptyName) {
  RunState run;
  // An old name is set so that the end of input must overwrite it, not merely leave the field
  // alone.
  run.source_name = "old";
  RecordingConsole c("");
  read_source_name(run, c, "   Easy - bin? ");
  EXPECT_EQ(run.source_name, "");
  EXPECT_EQ(c.output(), "   Easy - bin? ");
  RecordingConsole typed(" name with blanks.bin \n");
  read_source_name(run, typed, "? ");
  // The line end is dropped but the blanks on both sides stay, since they can be part of a file
  // name.
  EXPECT_EQ(run.source_name, " name with blanks.bin ");
}

// Where the folder's lock cannot be taken, one line on the error channel
// says that other runs are not kept out, and why; the run goes on, and
// leaves the temporary files of targets alone (another run might be
// writing them). With the lock, those whose process is gone are removed.
TEST(Chain, AFolderThatCannotBeLockedIsSaidSoOnceAndItsLeftoversAreLeftAlone) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string leftover = "McZap.bin." + std::to_string(child) + ".tmp";
  const struct {
    test::FileCall call;
    int error;
    const char* why;
  } cases[] = {
      {test::FileCall::flock, ENOLCK, "keine Sperren auf diesem Laufwerk"},
      {test::FileCall::flock, EOPNOTSUPP, "keine Sperren auf diesem Laufwerk"},
      {test::FileCall::open, EACCES, "Ordner nicht lesbar"},
      {test::FileCall::fstat, EIO, "Fehler EIO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    test::ScopedCwd cwd(dir.path());
    imagekit::write_file(leftover, {1});
    RunState run;
    RecordingConsole console("quelle.bin\n");
    {
      test::FaultyFileOps failing(c.call, 1, c.error);
      ScopedFileOps installed(failing);
      read_source_name(run, console, "   Easy - bin? ");
      EXPECT_TRUE(failing.fired());
    }
    EXPECT_EQ(console.output(), "   Easy - bin? ");
    EXPECT_EQ(console.errors(), std::string("   Brovik kann andere L\xE4ufe in diesem Ordner nicht ausschlie\xDF" "en (") +
                                    c.why + ")\n");
    EXPECT_TRUE(file_exists(leftover));
    release_folder(run);
  }
  TempDir dir;
  test::ScopedCwd cwd(dir.path());
  imagekit::write_file(leftover, {1});
  RunState run;
  RecordingConsole console("quelle.bin\n");
  read_source_name(run, console, "   Easy - bin? ");
  EXPECT_EQ(console.errors(), "");
  EXPECT_FALSE(file_exists(leftover));
  release_folder(run);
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
  // The typed line is still waiting, which proves that no input was consumed.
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
  // Text without a line end: the second clear has to finish this line. The first clear came at the
  // start of a line and so added nothing.
  c.text("begun");
  clear_with_banner(run, c);
  c.line("after");
  EXPECT_EQ(c.output(), "before\n  fehler=1\nbegun\nafter\n");
  EXPECT_EQ(run.problems.hidden, 0u);
}

}  // namespace
}  // namespace brovik
