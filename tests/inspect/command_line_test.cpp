// SPDX-License-Identifier: GPL-3.0-or-later
// The command line through the binary: help, version, usage errors, and
// file names that could harm the terminal.
#include <gtest/gtest.h>

#include "inspect/inspect_fixture.h"

namespace brovik::test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, HelpListsTheCommandsAndSaysThatNoArgumentStartsTheMenus) {
  InspectFolder folder;
  for (const std::string arg : {"--help", "-h"}) {
    const RunResult r = folder.run({arg});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Aufruf:\n", 0), 0u);
    EXPECT_TRUE(contains(r.out, "\n  brovik check [--kurz] DATEI...   "));
    EXPECT_TRUE(contains(r.out, "\n  brovik list [--csv] DATEI        "));
    EXPECT_TRUE(contains(r.out, "Ohne Argument startet Brovik die Men\xFCs"));
    EXPECT_TRUE(contains(r.out, "Exit-Status: 0"));
  }
  EXPECT_EQ(folder.run({"check", "--help"}).out, folder.run({"--help"}).out);
}

TEST(CommandLine, VersionIsOneLine) {
  InspectFolder folder;
  const RunResult r = folder.run({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Brovik 0.09\n");
}

TEST(CommandLine, AUsageErrorIsOneGermanLineAndTheUsageOnStandardErrorWithExitTwo) {
  InspectFolder folder;
  folder.put("a.bin", small_otv().bytes());
  const RunResult help = folder.run({"--help"});
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--bunt"}, "brovik: unbekannte Option --bunt"},
      {{"pruefe", "a.bin"}, "brovik: unbekannter Befehl \"pruefe\""},
      {{"check"}, "brovik: check: der Dateiname fehlt"},
      {{"check", "--kurz"}, "brovik: check: der Dateiname fehlt"},
      {{"list"}, "brovik: list: der Dateiname fehlt"},
      {{"list", "a.bin", "a.bin"}, "brovik: list nimmt genau eine Datei"},
      {{"check", "--csv", "a.bin"}, "brovik: unbekannte Option --csv f\xFCr check"},
      {{"list", "--kurz", "a.bin"}, "brovik: unbekannte Option --kurz f\xFCr list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = folder.run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.line + "\n" + help.out);
  }
}

TEST(CommandLine, OptionsMayStandAmongTheFilesAndDoubleDashEndsThem) {
  InspectFolder folder;
  folder.put("a.bin", small_otv().bytes());
  folder.put("--kurz", small_otv().bytes());
  const RunResult r = folder.run({"check", "a.bin", "--short"});
  EXPECT_EQ(r.out, "a.bin: OTV-bin, Standard-Layout, 115420 Bytes, WordCheck ok, ByteCheck ok - in Ordnung\n");
  const RunResult dashed = folder.run({"check", "--kurz", "--", "--kurz"});
  EXPECT_EQ(dashed.out.rfind("--kurz: OTV-bin", 0), 0u) << dashed.out;
  EXPECT_EQ(dashed.exit_code, 0);
}

TEST(CommandLine, AFileNameWithControlCharactersCannotDriveTheTerminal) {
  InspectFolder folder;
  const std::string name = "x\x1b[2J\x07y.bin";
  const RunResult r = folder.run({"check", name});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "x[2Jy.bin\n  Fehler:      nicht gelesen: Datei nicht gefunden\n");
  const RunResult l = folder.run({"list", name});
  EXPECT_EQ(l.err, "brovik list: x?[2J?y.bin: nicht gelesen: Datei nicht gefunden\n");
  // A name is written as the file system holds it, on either console.
  const std::string utf8_name = "M\xC3\xBCnchen \xD0\x96.bin";
  const RunResult u = folder.run({"check", "--kurz", utf8_name}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(u.out, utf8_name + ": nicht gelesen (Datei nicht gefunden)\n");
  const RunResult e = folder.run({"list", utf8_name}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(e.err, "brovik list: M\xC3\xBCnchen ?.bin: nicht gelesen: Datei nicht gefunden\n");
}

TEST(CommandLine, WithoutArgumentsBrovikIsTheInteractiveProgram) {
  InspectFolder folder;
  const RunResult r = run_brovik(folder.path(), "0\n0\n");
  EXPECT_EQ(r.exit_code, 2) << "no chain ran";
  EXPECT_TRUE(contains(r.out, " Quell Format w\xE4hlen:"));
  EXPECT_EQ(r.out.substr(r.out.size() - 11), "        end");
}

}  // namespace
}  // namespace brovik::test
