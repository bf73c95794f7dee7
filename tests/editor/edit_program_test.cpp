// SPDX-License-Identifier: GPL-3.0-or-later
// brovik edit and the editor's program: brovik replaces itself with the
// program beside it (the same process, so that signals and the exit status
// are the editor's), a conversion from the page runs the brovik that
// started the editor even when that file is replaced meanwhile, the
// editor's program started on its own finds the brovik beside it and takes
// only its own command line, and a brovik without its editor's program
// says what is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "editor/editor_run.h"
#include "imagekit/image_file.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kOtv = samples::kSampleOtvName;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string exe_of(pid_t pid) {
  char link[PATH_MAX];
  const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof link);
  return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : "";
}

// A copy of a built program at `to` (its folder made), executable.
void copy_program(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all);
}

json state_of(const EditorRun& run) { return json::parse(run.get("/api/state").body, nullptr, false); }

// Runs the page's first conversion; returns its answer.
json convert_first(const EditorRun& run) {
  const json s = state_of(run);
  EXPECT_FALSE(s["conversions"].empty()) << s;
  if (s["conversions"].empty()) return {};
  const HttpAnswer a =
      run.post("/api/convert", json{{"revision", s["revision"]}, {"target", s["conversions"][0]["target"]}}.dump());
  EXPECT_EQ(a.status, 200) << a.body;
  json answer = json::parse(a.body, nullptr, false);
  answer["target"] = s["conversions"][0]["target"];
  return answer;
}

int quit(EditorRun& run) {
  EXPECT_EQ(run.post("/api/quit", json{{"revision", state_of(run)["revision"]}}.dump()).status, 200);
  return run.finish().exit_code;
}

class EditProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(folder.error(), ""); }

  // What `brovik convert` of the built program writes for the target from
  // a fresh copy of the samples.
  static imagekit::Bytes converted_alone(const std::string& target, const std::string& file) {
    SampleFolder alone;
    const RunResult r = run_brovik_args(alone.path(), {"convert", "--nach", target, kOtv});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return imagekit::read_file(alone.file(file));
  }

  SampleFolder folder;
  TempDir programs;
};

TEST_F(EditProgram, BrovikBecomesTheEditorsProgramWhoseConversionRunsTheBrovikThatStartedItEvenWhenReplaced) {
  const std::string bin = fs::canonical(programs.path()).string();
  copy_program(brovik_binary(), bin + "/brovik");
  copy_program(BROVIK_EDITOR_BINARY, bin + "/brovik-editor");
  EditorRun run(folder.path(), {"edit", kOtv}, bin + "/brovik");
  ASSERT_NE(run.port(), 0) << run.first_line();
  // The process brovik started in is the editor's program now.
  EXPECT_EQ(exe_of(run.pid()), bin + "/brovik-editor");

  // An update replaces brovik's file; the page's conversion still runs the
  // brovik that started the editor, not the new file nor the editor itself.
  {
    std::ofstream script(bin + "/brovik.neu");
    script << "#!/bin/sh\necho ersetzt\nexit 7\n";
  }
  fs::permissions(bin + "/brovik.neu", fs::perms::owner_all);
  fs::rename(bin + "/brovik.neu", bin + "/brovik");
  const json ran = convert_first(run);
  EXPECT_EQ(ran["exit"], 0) << ran;
  EXPECT_TRUE(contains(ran.value("log", ""), "        end")) << ran;
  EXPECT_FALSE(contains(ran.value("log", ""), "ersetzt")) << ran;
  const std::string file = ran.value("file", "");
  EXPECT_EQ(imagekit::read_file(folder.file(file)), converted_alone(ran["target"], file));
  EXPECT_EQ(quit(run), 0);
}

TEST_F(EditProgram, TheEditorsProgramStartedOnItsOwnConvertsWithTheBrovikBesideIt) {
  EditorRun run(folder.path(), {"edit", kOtv}, BROVIK_EDITOR_BINARY);
  ASSERT_NE(run.port(), 0) << run.first_line();
  const json ran = convert_first(run);
  EXPECT_EQ(ran["exit"], 0) << ran;
  EXPECT_TRUE(contains(ran.value("log", ""), "        end")) << ran;
  EXPECT_EQ(quit(run), 0);

}

TEST_F(EditProgram, TheEditorsProgramStartedOnItsOwnTakesOnlyItsOwnCommandLine) {
  const RunResult bare = run_program(BROVIK_EDITOR_BINARY, folder.path(), {});
  EXPECT_EQ(bare.exit_code, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err, "brovik-editor: der Befehl fehlt (brovik-editor --help zeigt die Befehle)\n");
  // check, list and convert belong to brovik.
  for (const std::string command : {"check", "list", "convert"}) {
    SCOPED_TRACE(command);
    const RunResult r = run_program(BROVIK_EDITOR_BINARY, folder.path(), {command, kOtv});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "brovik-editor: unbekannter Befehl \"" + command + "\"\nHilfe: brovik-editor --help\n");
  }
  const RunResult help = run_program(BROVIK_EDITOR_BINARY, folder.path(), {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("Aufruf:\n  brovik-editor edit [--port N] [--brovik PFAD] DATEI\n", 0), 0u) << help.out;
  EXPECT_TRUE(contains(help.out, "\n  brovik-editor --help             zeigt diese Hilfe\n")) << help.out;
  EXPECT_FALSE(contains(help.out, "check")) << help.out;
  EXPECT_FALSE(contains(help.out, "convert [")) << help.out;
  const RunResult usage = run_program(BROVIK_EDITOR_BINARY, folder.path(), {"edit", "--port", "x", kOtv});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(usage.err, "brovik-editor edit: --port x: ein Port ist 0 bis 65535\nHilfe: brovik-editor --help\n");
}

TEST_F(EditProgram, ABrovikWithoutItsEditorsProgramSaysWhatIsMissingInOneLineWithExitTwo) {
  const std::string root = fs::canonical(programs.path()).string();
  const std::string brovik = root + "/" + BROVIK_INSTALL_BINDIR + "/brovik";
  copy_program(brovik_binary(), brovik);
  const RunResult r = run_program(brovik, folder.path(), {"edit", kOtv});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "brovik edit: das Programm des Editors fehlt: weder " + root + "/" + BROVIK_INSTALL_LIBEXECDIR +
                       "/brovik/brovik-editor noch " + root + "/" + BROVIK_INSTALL_BINDIR + "/brovik-editor\n");
  // Its usage errors are its own, as before.
  const RunResult usage = run_program(brovik, folder.path(), {"edit", "--port", "x", kOtv});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(usage.err.rfind("brovik edit: --port x: ein Port ist 0 bis 65535\n", 0), 0u) << usage.err;
}

}  // namespace
}  // namespace brovik::test
