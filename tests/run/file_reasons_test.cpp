// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file could not be opened or created: the words for each answer of
// the file system, and the line a chain's stage writes after its status
// line, for the typed source once and for every output.
#include "run/file_reasons.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "run/chain.h"
#include "run/problem_lines.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using test::TempDir;

// The words depend on the attempt as well as on the error: ENOENT on reading means the file is
// missing, on creating it means the folder is. An error without words of its own falls back to
// "Fehler" and its symbolic name, and 99999, which has no name, keeps its number. A default
// refusal gives no words.
TEST(FileReasons, EachAnswerHasItsWordsAndEveryOtherItsSymbolicName) {
  struct Case {
    FileRefusal refusal;
    std::string words;
  };
  const Case cases[] = {
      {{FileAttempt::read, ENOENT}, "gibt es nicht"},
      {{FileAttempt::create, ENOENT}, "den Ordner gibt es nicht"},
      {{FileAttempt::read, EISDIR}, "ist ein Ordner"},
      {{FileAttempt::create, EISDIR}, "ist ein Ordner"},
      {{FileAttempt::read, EACCES}, "keine Leserechte"},
      {{FileAttempt::create, EACCES}, "keine Schreibrechte im Ordner"},
      {{FileAttempt::replace, EACCES}, "keine Rechte, die Datei zu ersetzen"},
      {{FileAttempt::read, 0, true}, "ist keine normale Datei"},
      {{FileAttempt::create, ENOSPC}, "der Datentr\xE4ger ist voll"},
      {{FileAttempt::replace, EROFS}, "das Dateisystem ist nur lesbar"},
      {{FileAttempt::read, ENAMETOOLONG}, "der Name ist zu lang"},
      {{FileAttempt::read, EIO}, "Fehler EIO"},
      {{FileAttempt::create, EMFILE}, "Fehler EMFILE"},
      {{FileAttempt::read, 99999}, "Fehler 99999"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_words(c.refusal), c.words) << c.refusal.error;
}

// Does nothing, so the lines the tests compare come from run_stage and its handling of the two
// files.
void idle_stage(StageContext&) {}

class ReasonLines : public testing::Test {
 protected:
  ReasonLines() : cwd_(dir_.path()) {}
  TempDir dir_;
  // Declared after dir_, whose path it needs, and so destroyed before it: the process leaves the
  // folder before the folder goes.
  test::ScopedCwd cwd_;
  RunState run_;
  RecordingConsole c_;
};

TEST_F(ReasonLines, AMissingSourceIsNamedInQuotesOnceAfterTheFirstStageThatFailsOnIt) {
  // The blank at the end belongs to the name; the quotes in the expected line make it visible.
  run_.source_name = "Beispiel_PID.bin ";
  run_.folder.work_files.begin();
  run_stage(run_, c_, idle_stage, run_.source_name, "tmp.bin");
  // The next stage finds no image; a later stage that reads the source
  // again adds nothing either.
  run_stage(run_, c_, idle_stage, "tmp.bin", "bin.tmp");
  run_stage(run_, c_, idle_stage, run_.source_name, "tmp.bin");
  const std::string missing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";
  EXPECT_EQ(c_.output(), missing + "   \"Beispiel_PID.bin \": gibt es nicht\n" + missing + missing);
  run_.folder.work_files.end();
}

TEST_F(ReasonLines, ASourceThatIsAFolderOrNoFileAndATargetThatIsAFolderSaySo) {
  ASSERT_EQ(mkdir("quelle.bin", 0755), 0);
  ASSERT_EQ(mkdir("Easy.bin", 0755), 0);
  // A plain open of a FIFO for reading waits for a writer, and none comes here: the source has to
  // be refused without that wait.
  ASSERT_EQ(mkfifo("fifo.bin", 0644), 0);
  ASSERT_TRUE(imagekit::write_file("gut.bin", {1, 2}));
  run_.source_name = "quelle.bin";
  run_stage(run_, c_, idle_stage, "quelle.bin", "tmp.bin");
  // The source's reason is written once per run, and run_ has already given its own, so the FIFO
  // needs a fresh state.
  RunState other;
  other.source_name = "fifo.bin";
  run_stage(other, c_, idle_stage, "fifo.bin", "tmp.bin");
  // This source opens, so the refusal is the output's; run_ still reports it although its source's
  // reason is already out.
  run_stage(run_, c_, idle_stage, "gut.bin", "Easy.bin");
  EXPECT_EQ(c_.output(),
            "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"
            "   \"quelle.bin\": ist ein Ordner\n"
            "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"
            "   \"fifo.bin\": ist keine normale Datei\n"
            "   *** keine *.bin im Arbeitsverzeichnis ***\n"
            "   \"Easy.bin\": ist ein Ordner\n");
}

TEST_F(ReasonLines, WhatTheFileSystemAnswersOnOpeningOrCreatingIsTheReason) {
  ASSERT_TRUE(imagekit::write_file("quelle.bin", {1, 2}));
  run_.source_name = "quelle.bin";
  {
    // The number picks the open that fails: 1 is the source, 2 the file the stage creates.
    test::FaultyFileOps ops(test::FileCall::open, 1, EIO);
    ScopedFileOps use(ops);
    run_stage(run_, c_, idle_stage, "quelle.bin", "tmp.bin");
  }
  {
    // The source opens; the folder refuses the work file, a name the user
    // never chose: that is said of the folder, with what to do; for the
    // target it refuses later in the run, not again.
    test::FaultyFileOps ops(test::FileCall::open, 2, EACCES);
    ScopedFileOps use(ops);
    run_stage(run_, c_, idle_stage, "quelle.bin", "tmp.bin");
    test::FaultyFileOps again(test::FileCall::open, 2, EACCES);
    ScopedFileOps use_again(again);
    run_stage(run_, c_, idle_stage, "quelle.bin", "Matrix65.bin");
  }
  {
    // A full disk is not the folder's refusal told above, so the same run_ still writes a reason
    // here, with the target's name.
    test::FaultyFileOps ops(test::FileCall::open, 2, ENOSPC);
    ScopedFileOps use(ops);
    run_stage(run_, c_, idle_stage, "quelle.bin", "Matrix65.bin");
  }
  // Four stage calls give four status lines but three reasons: the third call, refused with EACCES
  // like the second, adds none. The folder is expected by its canonical path, which can differ
  // from the temporary folder's path where a symbolic link leads to it.
  EXPECT_EQ(c_.output(),
            "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"
            "   \"quelle.bin\": Fehler EIO\n"
            "   *** keine *.bin im Arbeitsverzeichnis ***\n"
            "   Ordner \"" + std::filesystem::canonical(".").string() + "\": keine Schreibrechte -\n"
            "   Brovik in einem Ordner starten, in dem Sie schreiben d\xFC" "rfen\n"
            "   *** keine *.bin im Arbeitsverzeichnis ***\n"
            "   *** keine *.bin im Arbeitsverzeichnis ***\n"
            "   \"Matrix65.bin\": der Datentr\xE4ger ist voll\n");
  EXPECT_FALSE(test::file_exists("Matrix65.bin"));
}

TEST_F(ReasonLines, TheReasonIsAProblemLineThatAClearHidesAndTheReportRepeats) {
  run_.source_name = "fehlt.bin";
  run_stage(run_, c_, idle_stage, "fehlt.bin", "tmp.bin");
  hide_problem_lines(run_);
  // Empties the record, so that the comparison sees only what the repeat writes: the status line
  // and its reason, in their first order.
  c_.clear_output();
  repeat_hidden_problem_lines(c_, run_);
  EXPECT_EQ(c_.output(),
            "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n"
            "   \"fehlt.bin\": gibt es nicht\n");
}

}  // namespace
}  // namespace brovik
