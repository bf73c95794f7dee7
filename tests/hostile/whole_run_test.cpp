// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs on a pseudo-terminal, as a user meets them when a choice or a
// file is wrong: what the window shows at the end (everything after the
// last clear), the exit code, and that no file in the folder changed.
// - A refused source: its fault line, "   Die Quell.bin ist fehlerhaft!!"
//   and the line that says what the file is (none for a file of no known
//   format).
// - A file that cannot be opened or created: the status line and the line
//   naming the file and why; after the result line "nicht geschrieben" and
//   both again (for a folder the user may not write, two lines said of the
//   folder in place of the file's). The folder and the target that the
//   user may not write are tried as the unprivileged user nobody.
// - A choice that selects nothing, a settings block of zeros, the dbox
//   result and the templates on the command line: the line that names the
//   next step.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "hostile/hostile_run.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/pseudo_terminal.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::read_file;
using imagekit::write_file;

// Every file of the folder with its bytes.
std::map<std::string, Bytes> folder_contents(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = entry.is_regular_file() ? read_file(entry.path().string()) : Bytes{'/'};
  }
  return files;
}

struct TerminalRun {
  int exit_code = -1;
  std::string shown;   // everything the terminal got
  std::string screen;  // what stays in the window: everything after the last clear
};

// Answers both menus and the name prompt on a terminal (UTF-8 unless
// another locale variable is given).
TerminalRun run_on_terminal(const std::string& dir, const std::string& source, const std::string& target,
                    const std::string& name, const std::string& locale = "LANG=C.UTF-8") {
  TerminalRun run;
  PseudoTerminal term(dir, locale);
  if (!term.started()) return run;
  if (!term.wait_for("\r\n Enter -> ")) return run;
  term.type(source + "\r");
  if (!term.wait_for("\r\n   Enter -> ")) return run;
  const std::size_t menu_end = term.shown().size();
  term.type(target + "\r");
  if (!term.wait_for("? ", menu_end)) return run;  // " - bin? ", " - DVB? "
  term.type(name + "\r");
  term.wait_for_close();
  run.exit_code = term.exit_code();
  run.shown = term.shown();
  const std::size_t clear = run.shown.rfind(kTerminalClear);
  run.screen = clear == std::string::npos ? run.shown : run.shown.substr(clear + kTerminalClear.size());
  return run;
}

// Answers both menus only: for the choices that select no conversion, which
// ask for no name.
TerminalRun menus_on_terminal(const std::string& dir, const std::string& source, const std::string& target) {
  TerminalRun run;
  PseudoTerminal term(dir);
  if (!term.started()) return run;
  if (!term.wait_for("\r\n Enter -> ")) return run;
  term.type(source + "\r");
  if (!term.wait_for("\r\n   Enter -> ")) return run;
  term.type(target + "\r");
  term.wait_for_close();
  run.exit_code = term.exit_code();
  run.shown = term.shown();
  const std::size_t clear = run.shown.rfind(kTerminalClear);
  run.screen = clear == std::string::npos ? run.shown : run.shown.substr(clear + kTerminalClear.size());
  return run;
}

std::string lines(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += t + "\r\n";
  return s;
}

// The lines with `placeholder` replaced by `text`.
std::vector<std::string> with(std::vector<std::string> texts, const std::string& placeholder, const std::string& text) {
  for (std::string& t : texts) {
    if (const std::size_t at = t.find(placeholder); at != std::string::npos) t.replace(at, placeholder.size(), text);
  }
  return texts;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A folder with the templates and one source of each kind.
void prepare(const TempDir& dir) {
  put_templates(dir.path());
  ASSERT_TRUE(write_file(dir.file("pid.bin"), imagekit::stress_pid_image(20, 5)));
  ASSERT_TRUE(write_file(dir.file("otv.bin"), imagekit::stress_otv_image(20, 5)));
  ASSERT_TRUE(write_file(dir.file("liste.dvb"), imagekit::stress_dbox_list(20)));
  std::mt19937 random(22);
  Bytes noise(1000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  noise[1] = 0x00;  // no signature, whatever the draw
  ASSERT_TRUE(write_file(dir.file("kurz.bin"), noise));
  // A picture whose size holds whole 64-byte records; its third record's
  // type byte is no list's.
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  png.resize(64 * 30);
  for (std::size_t i = 8; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(random());
  png[27] = 0x01;
  png[64 + 27] = 0x00;
  png[128 + 27] = 0xA3;
  ASSERT_TRUE(write_file(dir.file("bild.png"), png));
  // An older target of each chain tried, which must stay as it was.
  for (const char* target : {"Easy.bin", "McZap.bin", "MAX_71.bin", "Matrix65.bin", "tmp.dvb"})
    ASSERT_TRUE(write_file(dir.file(target), {'a', 'l', 't'}));
}

const std::string kFaulty = "   Die Quell.bin ist fehlerhaft!!";
const std::string kEndLine = "        end";

TEST(WholeRun, ARefusedSourceEndsWithItsFaultAndWhatTheFileIs) {
  const struct {
    const char* name;
    const char* source;
    const char* target;
    const char* file;
    std::string tail;  // the window's last lines
  } cases[] = {
      {"PID-bin at source 1 for Easy", "1", "1", "pid.bin",
       lines({"  fehler=6 (File zu kurz)", "   bin OK", "   bin OK", kFaulty, "   Das ist schon ein PID-bin (Easy)",
              kEndLine})},
      {"PID-bin at source 1 for McZap", "1", "3", "pid.bin",
       lines({"  fehler=6 (File zu kurz)", "   bin OK", "", kFaulty,
              "   Das ist ein PID-bin (Easy) - als Quelle 2 w\xC3\xA4hlen", kEndLine})},
      {"PID-bin at source 1 for MAX_71", "1", "14", "pid.bin",
       lines({"  fehler=6 (File zu kurz)", "   bin OK", kFaulty,
              "   Das ist ein PID-bin (Easy) - MAX_71.bin entsteht nur aus einem OTV-bin", kEndLine})},
      {"OTV-bin at source 2", "2", "3", "otv.bin",
       lines({"  fehler=2", "   bin OK", kFaulty, "   Das ist ein OTV-bin - als Quelle 1 w\xC3\xA4hlen", kEndLine})},
      {"dbox list at source 1", "1", "2", "liste.dvb",
       lines({"  fehler=6 (File zu kurz)", "   bin OK", "", kFaulty,
              "   Das ist eine dbox-Liste - Quelle 6, Ziel 2 w\xC3\xA4hlen", kEndLine})},
      {"1,000 random bytes at source 1", "1", "2", "kurz.bin",
       lines({"  fehler=6 (File zu kurz)", "   bin OK", "", kFaulty, kEndLine})},
      {"dbox list at source 6 for MAX_71", "6", "14", "liste.dvb",
       lines({"  fehler=6 (File zu kurz)", "   bin OK", kFaulty,
              "   Das ist eine dbox-Liste - Quelle 6, Ziel 2 w\xC3\xA4hlen", kEndLine})},
      // Refused before anything is listed; the older tmp.dvb stays.
      {"a picture at source 6", "6", "2", "bild.png",
       lines({"  fehler=7 (keine dbox-Liste)", "   Typbyte (Feld 28) von Datensatz 3 ist 0xA3", "   bin OK", kFaulty,
              kEndLine})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    prepare(dir);
    const auto before = folder_contents(dir.path());
    const TerminalRun r = run_on_terminal(dir.path(), c.source, c.target, c.file);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(ends_with(r.screen, c.tail)) << r.screen;
    EXPECT_EQ(folder_contents(dir.path()), before);
  }
}

const std::string kMissing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***";
const std::string kNoBin = "   *** keine *.bin im Arbeitsverzeichnis ***";
const std::string kNotWritten = "   *** McZap.bin nicht geschrieben ***";
// Stands for the folder's full path in a case's lines.
const std::string kFolder = "<Ordner>";
const std::string kFolderRefused = "   Ordner \"" + kFolder + "\": keine Schreibrechte -";
const std::string kWhereToStart = "   Brovik in einem Ordner starten, in dem Sie schreiben d\xC3\xBC" "rfen";

struct StatusCase {
  const char* name;
  const char* typed;                  // the source name typed
  std::vector<std::string> problems;  // the status line and the line naming the file, in order
  std::vector<std::string> repeated;  // what the window shows after the result line
  enum class As { user, nobody_read_only_folder, nobody_read_only_target } as = As::user;
};

class WholeRunStatus : public testing::TestWithParam<StatusCase> {};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

TEST_P(WholeRunStatus, TheWindowEndsWithTheFileNotWrittenAndWhy) {
  const StatusCase& c = GetParam();
  TempDir dir;
  prepare(dir);
  ASSERT_EQ(mkdir(dir.file("ordner.bin").c_str(), 0755), 0);
  if (c.as == StatusCase::As::nobody_read_only_target) {
    ASSERT_EQ(chmod(dir.file("McZap.bin").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  } else if (c.as == StatusCase::As::nobody_read_only_folder) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  }
  const auto before = folder_contents(dir.path());
  TerminalRun r;
  if (c.as == StatusCase::As::user) {
    r = run_on_terminal(dir.path(), "2", "3", c.typed);
  } else {
    std::string why;
    const bool ran = as_unprivileged([&] { r = run_on_terminal(dir.path(), "2", "3", c.typed); }, why);
    chmod(dir.path().c_str(), 0755);
    if (!ran) GTEST_SKIP() << why;
  }
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(r.exit_code, 1);
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  EXPECT_NE(r.shown.find("\r\n" + lines(with(c.problems, kFolder, folder))), std::string::npos) << r.shown;
  // After the result line only the removal of the temporary files and the
  // closing line.
  const std::string after_result = "\r\n\r\n" + lines({kNotWritten}) + lines(with(c.repeated, kFolder, folder));
  const std::size_t at = r.screen.find(after_result);
  ASSERT_NE(at, std::string::npos) << r.screen;
  EXPECT_TRUE(std::regex_match(r.screen.substr(at + after_result.size()),
                               std::regex("(Cannot find (tmp\\.bin|bin\\.tmp)\r\n)*        end\r\n")))
      << r.screen;
  EXPECT_EQ(folder_contents(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WholeRunStatus,
    testing::Values(
        StatusCase{"MissingSourceWithATrailingBlank",
                   "pid.bin ",
                   {kMissing, "   \"pid.bin \": gibt es nicht"},
                   {kMissing, "   \"pid.bin \": gibt es nicht"}},
        // A work file's name typed, while there is no such file.
        StatusCase{"MissingSourceNamedLikeAWorkFile",
                   "tmp.bin",
                   {kMissing, "   \"tmp.bin\": gibt es nicht"},
                   {kMissing, "   \"tmp.bin\": gibt es nicht"}},
        StatusCase{"SourceThatIsAFolder",
                   "ordner.bin",
                   {kMissing, "   \"ordner.bin\": ist ein Ordner"},
                   {kMissing, "   \"ordner.bin\": ist ein Ordner"}},
        // Said of the folder, not of tmp.bin, a name the user never chose.
        StatusCase{"FolderTheUserMayNotWrite",
                   "pid.bin",
                   {kNoBin, kFolderRefused, kWhereToStart},
                   {kNoBin, kFolderRefused, kWhereToStart, kMissing},
                   StatusCase::As::nobody_read_only_folder},
        StatusCase{"TargetTheUserMayNotWrite",
                   "pid.bin",
                   {kNoBin, "   \"McZap.bin\": keine Rechte, die Datei zu ersetzen"},
                   {kNoBin, "   \"McZap.bin\": keine Rechte, die Datei zu ersetzen"},
                   StatusCase::As::nobody_read_only_target}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The list typed at source 6 is tmp.dvb, the file the export writes: it
// stays as it was, and the line after the status line says why.
TEST(WholeRun, TheListTypedAsTmpDvbIsLeftAsItWasAndTheRunSaysWhy) {
  TempDir dir;
  prepare(dir);
  ASSERT_TRUE(write_file(dir.file("tmp.dvb"), read_file(dir.file("liste.dvb"))));
  const auto before = folder_contents(dir.path());
  const TerminalRun r = run_on_terminal(dir.path(), "6", "2", "tmp.dvb");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.screen.find(lines({kNoBin, "   \"tmp.dvb\": ist die Liste selbst - bitte umbenennen", ""})),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(ends_with(r.screen, lines({"   Service: 0", "", kEndLine}))) << r.screen;
  EXPECT_EQ(folder_contents(dir.path()), before);
}

// Every screen names the next step: a choice that selects nothing says why
// and what to choose; a settings block of zeros in MAX_71.bin says what to
// do (after the warning of a missing template, or alone for one of only
// zeros), on the final screen too; the dbox conversion names the tmp.dvb it
// wrote. (A folder Brovik may not write is a case of WholeRunStatus.)
TEST(WholeRun, EveryFinalScreenNamesTheNextStep) {
  const std::string choose = "w\xC3\xA4hlen";
  const std::string zeros1 = "   MAX_71.bin hat an der Stelle der Default7.bin nur Nullen -";
  const std::string zeros2 = "   die Default7.bin Ihrer Box in diesen Ordner legen (siehe man brovik)";
  const std::string missing7 = "   *** Default7.bin fehlt oder ist zu kurz ***";
  enum class Templ { as_prepared, zeros, none };
  const struct {
    const char* name;
    const char* source;
    const char* target;
    const char* file;  // nullptr: no name is asked for
    Templ default7;
    int exit_code;
    std::string tail;  // the final screen's last lines
  } cases[] = {
      {"a source that selects nothing", "5", "3", nullptr, Templ::as_prepared, 2,
       lines({"   Quelle 5 gibt es nicht - Quelle 1 (OTV-bin) oder 2 (PID-bin) " + choose, kEndLine})},
      {"source 0 at the v7.1 target still converts", "0", "14", "otv.bin", Templ::as_prepared, 0,
       lines({"   -> Max_71.bin <-", "", kEndLine})},
      {"a dbox list has no McZap", "6", "3", nullptr, Templ::as_prepared, 2,
       lines({"   Quelle 6 hat kein Ziel 3 - Ziel 2, 7, 9 oder 13 " + choose, kEndLine})},
      {"the FakeONID treatment has no Easy target", "3", "1", nullptr, Templ::as_prepared, 2,
       lines({"   Quelle 3 hat kein Ziel 1 - Ziel 2-5, 7-10, 13 oder 14 " + choose, kEndLine})},
      {"target 0", "2", "0", nullptr, Templ::as_prepared, 2,
       lines({"   Ziel 0 gibt es nicht - Ziel 2-13 " + choose, kEndLine})},
      {"a Default7.bin of zeros", "1", "14", "otv.bin", Templ::zeros, 0,
       lines({"   -> Max_71.bin <-", zeros1, zeros2, "", kEndLine})},
      {"no Default7.bin", "1", "14", "otv.bin", Templ::none, 0,
       lines({"   -> Max_71.bin <-", missing7, zeros1, zeros2, "", kEndLine})},
      {"the dbox list", "6", "2", "liste.dvb", Templ::as_prepared, 0,
       lines({"   Service: 20", "", "   -> tmp.dvb <-", "", kEndLine})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    prepare(dir);
    if (c.default7 == Templ::zeros) {
      ASSERT_TRUE(write_file(dir.file("Default7.bin"), Bytes(11114, 0)));
    } else if (c.default7 == Templ::none) {
      ASSERT_EQ(std::remove(dir.file("Default7.bin").c_str()), 0);
    }
    const auto before = folder_contents(dir.path());
    const TerminalRun r = c.file == nullptr ? menus_on_terminal(dir.path(), c.source, c.target)
                                            : run_on_terminal(dir.path(), c.source, c.target, c.file);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_TRUE(ends_with(r.screen, c.tail)) << r.screen;
    if (c.default7 != Templ::as_prepared) {
      // Written once where the template was copied, before the last clear.
      const std::size_t first = r.shown.find(zeros1);
      ASSERT_NE(first, std::string::npos);
      EXPECT_LT(first, r.shown.rfind(kTerminalClear));
    }
    if (c.file == nullptr) {
      EXPECT_EQ(folder_contents(dir.path()), before);
    }
  }
}

// The templates on the command line: check does not check them (exit 0),
// list says they hold no channels, edit refuses one (exit 2).
TEST(WholeRun, TheTemplatesCheckFineAndHoldNothingToListOrEdit) {
  TempDir dir;
  prepare(dir);
  ASSERT_TRUE(write_file(dir.file("Default7.bin"), Bytes(11114, 0)));
  const auto shown_by = [&](std::vector<std::string> args, int exit_code) {
    PseudoTerminal term(dir.path(), "LANG=C.UTF-8", brovik_binary(), {}, std::move(args));
    term.wait_for_close();
    EXPECT_EQ(term.exit_code(), exit_code);
    return term.shown();
  };
  const std::string satellites = "Vorlage f\xC3\xBCr die Satellitentabelle der OTV-bin aus PID-bin";
  EXPECT_EQ(shown_by({"check", "--kurz", "Default.bin", "Default7.bin", "otv.bin"}, 0),
            lines({"Default.bin: " + satellites + ", 1312 Bytes - wird nicht gepr\xC3\xBC" "ft",
                   "Default7.bin: Vorlage f\xC3\xBCr den Einstellungsblock von MAX_71.bin, 11114 Bytes, alle Null - "
                   "wird nicht gepr\xC3\xBC" "ft",
                   "otv.bin: OTV-bin, Standard-Layout, 115420 Bytes, WordCheck ok, ByteCheck ok - in Ordnung"}));
  EXPECT_EQ(shown_by({"list", "Default.bin"}, 0),
            lines({"Default.bin: " + satellites + " - keine Transponder, keine Services"}));
  EXPECT_EQ(shown_by({"edit", "Default.bin"}, 2),
            lines({"brovik edit: Default.bin: " + satellites + " - keine Services, nichts zu bearbeiten"}));
}

// The columns a terminal gives a line: a character of UTF-8 (a byte that
// is none shows as one, too), or a byte of an 8-bit terminal.
std::size_t columns(const std::string& line, bool utf8) {
  std::size_t n = 0;
  for (const char c : line) n += !utf8 || (static_cast<std::uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The lines the program wrote from `from` on (a clear's sequence dropped).
std::vector<std::string> lines_from(const std::string& shown, std::size_t from) {
  std::vector<std::string> out;
  std::string rest = shown.substr(from);
  for (std::size_t at; (at = rest.find(kTerminalClear)) != std::string::npos;) rest.erase(at, kTerminalClear.size());
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2)) out.push_back(rest.substr(0, at));
  out.push_back(rest);
  return out;
}

// A name with bytes that no terminal shows one for one: Windows-1252 bytes
// A0-BF under C, a broken UTF-8 sequence under UTF-8. The line that names
// it wraps where the terminal's 80 columns end, and none runs past them.
TEST(WholeRun, ALongNameOfHighBytesWrapsAtTheWindowsEightyColumns) {
  const struct {
    const char* locale;
    bool utf8;
    std::string name;
    std::string shown_name;
  } cases[] = {
      {"LANG=C", false, std::string(100, '\xB0'), std::string(100, '\xB0')},
      {"LANG=C.UTF-8", true, std::string(100, '\xA5'), std::string(100, '?')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    TempDir dir;
    prepare(dir);
    const TerminalRun r = run_on_terminal(dir.path(), "2", "3", c.name, c.locale);
    EXPECT_EQ(r.exit_code, 1);
    // The reason line, after the echo of the typed name.
    const std::string reason_start = "\r\n   \"" + c.shown_name.substr(0, 76) + "\r\n";
    const std::size_t at = r.shown.find(reason_start);
    ASSERT_NE(at, std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find(c.shown_name.substr(76) + "\": gibt es nicht\r\n", at), std::string::npos) << r.shown;
    for (const std::string& line : lines_from(r.shown, at + 2)) EXPECT_LE(columns(line, c.utf8), 80u) << line;
  }
}

// Names that hold the invisible format and bidirectional controls or a
// line or paragraph separator: check, list and the reason line of a run
// show each as "?", and none reaches the terminal.
TEST(WholeRun, FormatControlsInANameShowAsQuestionMarks) {
  const std::string rlo = "\xE2\x80\xAE", zwsp = "\xE2\x80\x8B", lrm = "\xE2\x80\x8E", bom = "\xEF\xBB\xBF",
                    ls = "\xE2\x80\xA8", lri = "\xE2\x81\xA6", alm = "\xD8\x9C";
  const std::string name = "nib" + rlo + "." + zwsp + lrm + "a" + bom + ls + lri + alm + ".bin";
  const std::string shown = "nib?.??a????.bin";
  TempDir dir;
  prepare(dir);
  ASSERT_TRUE(write_file(dir.file(name), read_file(dir.file("otv.bin"))));
  const auto shown_by = [&](std::vector<std::string> args) {
    PseudoTerminal term(dir.path(), "LANG=C.UTF-8", brovik_binary(), {}, std::move(args));
    term.wait_for_close();
    EXPECT_EQ(term.exit_code(), 0);
    return term.shown();
  };
  for (const std::string& out : {shown_by({"check", name}), shown_by({"list", name})}) {
    EXPECT_EQ(out.find(shown), 0u) << out;
    for (const std::string& control : {rlo, zwsp, lrm, bom, ls, lri, alm})
      EXPECT_EQ(out.find(control), std::string::npos) << out;
  }
  const TerminalRun r = run_on_terminal(dir.path(), "2", "3", "fehlt" + rlo + ".bin");
  EXPECT_NE(r.screen.find("\r\n   \"fehlt?.bin\": gibt es nicht\r\n"), std::string::npos) << r.screen;
}

// A folder the user may write but not read (mode 0333) cannot be opened,
// so its lock cannot be taken: the run says so once, on standard error,
// and converts as it would in a folder it may read; standard output is
// that of such a run.
TEST(WholeRun, AFolderThatCannotBeReadIsSaidToBeUnlockedOnceAndTheRunConverts) {
  const std::string line = "   Brovik kann andere L\xC3\xA4ufe in diesem Ordner nicht ausschlie\xC3\x9F" "en "
                           "(Ordner nicht lesbar)\r\n";
  TempDir dir, readable;
  for (const TempDir* d : {&dir, &readable}) {
    put_templates(d->path());
    ASSERT_TRUE(write_file(d->file("pid.bin"), imagekit::stress_pid_image(20, 5)));
    ASSERT_EQ(chmod(d->path().c_str(), 0777), 0);
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0333), 0);
  TerminalRun r;
  RunResult piped, plain;
  std::string why;
  const bool ran = as_unprivileged(
      [&] {
        r = run_on_terminal(dir.path(), "2", "3", "pid.bin");
        piped = run_brovik(dir.path(), "2\n3\npid.bin\n");
        plain = run_brovik(readable.path(), "2\n3\npid.bin\n");
      },
      why);
  chmod(dir.path().c_str(), 0755);
  if (!ran) GTEST_SKIP() << why;
  EXPECT_EQ(r.exit_code, 0);
  const std::size_t at = r.shown.find("pid.bin\r\n" + line);
  EXPECT_NE(at, std::string::npos) << r.shown;
  EXPECT_EQ(r.shown.find(line, at + line.size()), std::string::npos) << "once";
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.out, plain.out);
  EXPECT_EQ(piped.err, "   Brovik kann andere L\xE4ufe in diesem Ordner nicht ausschlie\xDF" "en (Ordner nicht lesbar)\n");
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(read_file(dir.file("McZap.bin")), read_file(readable.file("McZap.bin")));
}

}  // namespace
}  // namespace brovik::test
