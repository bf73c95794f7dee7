// SPDX-License-Identifier: GPL-3.0-or-later
// The command line through the binary: help, version, usage errors, and
// file names that could harm the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inspect/inspect_fixture.h"

namespace brovik::test {
namespace {

// For texts of which only a part is fixed by the test. Where the whole output matters, the tests
// compare with EXPECT_EQ.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, HelpListsTheCommandsAndSaysThatNoArgumentStartsTheMenus) {
  InspectFolder folder;
  for (const std::string arg : {"--help", "-h"}) {
    const RunResult r = folder.run({arg});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Aufruf:\n", 0), 0u);
    // The leading newline and the trailing blanks belong to the match: the entry has to start its
    // line, and the description column has to stay where it is.
    EXPECT_TRUE(contains(r.out, "\n  brovik check [--kurz] DATEI...   "));
    EXPECT_TRUE(contains(r.out, "\n  brovik list [--csv] DATEI        "));
    EXPECT_TRUE(contains(r.out, "Ohne Argument startet Brovik die Men\xFCs"));
    EXPECT_TRUE(contains(r.out, "Exit-Status: 0"));
  }
  // Asked for after a command, the help is the same general text and not one of its own.
  EXPECT_EQ(folder.run({"check", "--help"}).out, folder.run({"--help"}).out);
}

TEST(CommandLine, VersionIsOneLine) {
  InspectFolder folder;
  const RunResult r = folder.run({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Brovik 0.09\n");
}

// The help itself only when asked for: a usage error names what is wrong
// and where the help is, in two lines.
TEST(CommandLine, AUsageErrorIsOneGermanLineAndThePointerToTheHelpOnStandardErrorWithExitTwo) {
  InspectFolder folder;
  // The file exists and is sound, so the cases that name it can fail only because of the
  // arguments.
  folder.put("a.bin", small_otv().bytes());
  const struct {
    // May hold an empty string. That is an argument like any other and counts as an unknown
    // command, not as a call without arguments.
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--bunt"}, "brovik: unbekannte Option --bunt"},
      {{"pruefe", "a.bin"}, "brovik: unbekannter Befehl \"pruefe\""},
      {{""}, "brovik: unbekannter Befehl \"\""},
      {{"check"}, "brovik check: der Dateiname fehlt"},
      {{"check", "--kurz"}, "brovik check: der Dateiname fehlt"},
      {{"list"}, "brovik list: der Dateiname fehlt"},
      {{"list", "a.bin", "a.bin"}, "brovik list: nimmt genau eine Datei"},
      {{"check", "--csv", "a.bin"}, "brovik check: unbekannte Option --csv"},
      {{"check", "--kurz=ja", "a.bin"}, "brovik check: unbekannte Option --kurz=ja"},
      {{"list", "--kurz", "a.bin"}, "brovik list: unbekannte Option --kurz"},
      {{"list", "a.bin", "--version"}, "brovik list: unbekannte Option --version"},
      {{"--help", "check"}, "brovik: --help nimmt kein Argument: \"check\""},
      {{"-h", "a.bin"}, "brovik: -h nimmt kein Argument: \"a.bin\""},
      {{"--version", "extra"}, "brovik: --version nimmt kein Argument: \"extra\""},
      {{"--version", "--help"}, "brovik: --version nimmt kein Argument: \"--help\""},
      {{"--version", ""}, "brovik: --version nimmt kein Argument: \"\""},
  };
  // Each line is expected without its newline, and the pointer to the help is added here, so every
  // case also proves that nothing else is printed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = folder.run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.line + "\nHilfe: brovik --help\n");
  }
  // In the locale's encoding, as every line.
  const RunResult utf8 = folder.run({"check", "--gr\xC3\xB6\xC3\x9F" "e", "a.bin"}, {"LC_ALL=C.UTF-8"});
  // The name of the option goes in as UTF-8 and has to come back as the same bytes. The literal is
  // split because the e after \x9F would be read as part of the escape.
  EXPECT_EQ(utf8.err, "brovik check: unbekannte Option --gr\xC3\xB6\xC3\x9F" "e\nHilfe: brovik --help\n");
}

TEST(CommandLine, OptionsMayStandAmongTheFilesAndDoubleDashEndsThem) {
  InspectFolder folder;
  folder.put("a.bin", small_otv().bytes());
  // A file whose name looks like an option, which can be reached only behind the double dash.
  folder.put("--kurz", small_otv().bytes());
  const RunResult r = folder.run({"check", "a.bin", "--short"});
  EXPECT_EQ(r.out, "a.bin: OTV-bin, Standard-Layout, 115420 Bytes, WordCheck ok, ByteCheck ok - in Ordnung\n");
  const RunResult dashed = folder.run({"check", "--kurz", "--", "--kurz"});
  // The first --kurz acts as the option and the second is the file: the line starts with the file
  // name and continues in the one-line form.
  EXPECT_EQ(dashed.out.rfind("--kurz: OTV-bin", 0), 0u) << dashed.out;
  EXPECT_EQ(dashed.exit_code, 0);
}

TEST(CommandLine, AFileNameWithControlCharactersCannotDriveTheTerminal) {
  InspectFolder folder;
  // ESC [2J clears the screen on common terminals and 0x07 rings the bell. The file is never
  // created, so the name appears only in the error message, where each control character becomes
  // one question mark and the harmless rest "[2J" stays readable.
  const std::string name = "x\x1b[2J\x07y.bin";
  const RunResult r = folder.run({"check", name});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "brovik check: x?[2J?y.bin: nicht gelesen: gibt es nicht\n");
  const RunResult l = folder.run({"list", name});
  EXPECT_EQ(l.err, "brovik list: x?[2J?y.bin: nicht gelesen: gibt es nicht\n");
  // On standard output a name is written as the file system holds it, on
  // either console; on the error channel it is text in the console's
  // encoding.
  const std::string utf8_name = "M\xC3\xBCnchen \xD0\x96.bin";
  // The name mixes a letter that the error channel can show, C3 BC, with one that it cannot, D0
  // 96. Standard output has to repeat both unchanged. The error messages keep the first and put a
  // single question mark for the two bytes of the second, even under a UTF-8 locale.
  folder.put(utf8_name, small_otv().bytes());
  const RunResult u = folder.run({"check", "--kurz", utf8_name}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(u.out.rfind(utf8_name + ": OTV-bin,", 0), 0u) << u.out;
  // The added x names a file that does not exist, which brings the name into an error message.
  const RunResult e = folder.run({"list", utf8_name + "x"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(e.err, "brovik list: M\xC3\xBCnchen ?.binx: nicht gelesen: gibt es nicht\n");
  const RunResult c = folder.run({"check", "--kurz", utf8_name + "x"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "brovik check: M\xC3\xBCnchen ?.binx: nicht gelesen: gibt es nicht\n");
}

// Whether the text is valid UTF-8 and holds no C1 control (U+0080-U+009F).
bool valid_utf8_without_c1(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The number of continuation bytes that the lead byte calls for, with 0 for a byte that cannot
    // lead. C0 and C1 could only begin overlong forms, and values from F5 on would lie beyond
    // U+10FFFF.
    const std::size_t n = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    // The last continuation byte stands at i + n and has to lie inside the text, so a sequence cut
    // off at the end is invalid.
    if (n == 0 || i + n >= text.size()) return false;
    // The C1 controls are encoded as C2 80 to C2 9F, and C2 A0 is the first character behind them.
    // C2 9B is refused here, while C3 9F passes although its second byte is 9F, because there it
    // is only part of a letter.
    if (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    // Steps over the lead byte and its continuation bytes. The loop header has no increment of its
    // own.
    i += n + 1;
  }
  return true;
}

// For single-byte output, where every byte from 80 to 9F is a control by itself. It would be wrong
// for UTF-8, where such bytes occur inside ordinary letters.
bool has_c1_byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // char may be signed, and 0x9B would then be negative and miss the comparison.
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b < 0xA0;
  });
}

// A name holding C2 9B (a CSI in UTF-8) or a lone 9B (a CSI to an 8-bit
// terminal): no command shows it as such, neither on standard output nor
// on standard error, under either locale.
TEST(CommandLine, ANameWithAC1ControlNeverReachesEitherOutputAsOne) {
  for (const std::string& name : {std::string("a\xC2\x9B" "2J.bin"), std::string("b\x9B" "2J.bin")}) {
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(utf8 ? "C.UTF-8 " : "C ") + (name[0] == 'a' ? "C2 9B" : "9B"));
      InspectFolder folder;
      folder.put(name, small_otv().bytes());
      const std::vector<std::string> env = {utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"};
      // The commands bring the name to both channels. The last one names a file that does not
      // exist, so that list has to report it as an error.
      const std::vector<std::vector<std::string>> commands = {
          {"check", "--kurz", name}, {"check", name}, {"list", name}, {"list", "--csv", name},
          {"convert", "--nach", "3", name}, {"convert", "--nach", "1", name}, {"list", name + "x"}};
      for (const auto& args : commands) {
        const RunResult r = folder.run(args, env);
        SCOPED_TRACE(args[0] + " " + args[1]);
        // Without any output the checks below would pass without having examined anything.
        EXPECT_NE(r.out + r.err, "");
        // Each locale needs its own test. Under C the output is single bytes, and Latin-1 umlauts
        // such as 0xE4 lie above the forbidden range.
        if (utf8) {
          EXPECT_TRUE(valid_utf8_without_c1(r.out)) << r.out;
          EXPECT_TRUE(valid_utf8_without_c1(r.err)) << r.err;
        } else {
          EXPECT_FALSE(has_c1_byte(r.out)) << r.out;
          EXPECT_FALSE(has_c1_byte(r.err)) << r.err;
        }
      }
    }
  }
}

TEST(CommandLine, WithoutArgumentsBrovikIsTheInteractiveProgram) {
  InspectFolder folder;
  // No arguments, but two lines of input that answer the menus with 0.
  const RunResult r = run_brovik(folder.path(), "0\n0\n");
  EXPECT_EQ(r.exit_code, 2) << "no chain ran";
  EXPECT_TRUE(contains(r.out, " Quell Format w\xE4hlen:"));
  // Eight blanks and "end" make the 11 characters compared, so the output has to stop there
  // without a newline.
  EXPECT_EQ(r.out.substr(r.out.size() - 11), "        end");
}

}  // namespace
}  // namespace brovik::test
