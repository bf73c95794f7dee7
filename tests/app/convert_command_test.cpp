// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik convert` through the binary, against the menu run of the same
// choice: every target from the OTV, PID, FakeONID and dbox samples gives
// the same files byte for byte and the same output (less the menus, the name
// prompt and the clears) and exit status; the source format is recognised
// when it is not told; usage errors, foreign files and pairs that no chain
// runs for run nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "imagekit/image_file.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

namespace fs = std::filesystem;
using imagekit::Bytes;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The target menu's rows by name, 1 to 14.
const std::vector<std::string> kTargetNames = {"easy",    "matrix65", "mczap",  "matrix69", "jstv",
                                               "conax",   "action",   "matrix70", "action03", "jstv31",
                                               "gsx2mb",  "gsx4mb",   "matrix35cw", "max71"};

// The name prompts of the chains.
const std::vector<std::string> kPrompts = {
    "   Matrix/McZap - bin? ",         "   Easy - bin? ",  "   OTV-BIN (alt) - bin? ",
    "   Matrix/McZap/JSTV/Action - bin? ", "   Matrix/McZap/JSTV - bin? ", "   dbox - DVB? ",
};

// What `brovik convert` writes for a menu run's output: what follows the
// menus (and the blank line after the target answer), without the name
// prompt, every clear left out with the banner line and blank line after it
// (a clear within a line ends that line), and a line end after "        end".
std::string log_of_menu_run(const std::string& out, int source) {
  const std::string menu = menus(source);
  if (out.compare(0, menu.size(), menu) != 0) return "(the menu run does not begin with its menus)";
  std::size_t at = menu.size();
  for (const std::string& prompt : kPrompts) {
    if (out.compare(at, prompt.size(), prompt) == 0) {
      at += prompt.size();
      break;
    }
  }
  const std::string clear = cleared();
  std::string log;
  while (at < out.size()) {
    if (out.compare(at, clear.size(), clear) == 0) {
      if (!log.empty() && log.back() != '\n') log += '\n';
      at += clear.size();
    } else {
      log += out[at++];
    }
  }
  return log + "\n";
}

// Every file of a folder by name, with its bytes.
std::vector<std::pair<std::string, Bytes>> files_of(const std::string& dir) {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.emplace_back(entry.path().filename().string(), Bytes{});
  std::sort(files.begin(), files.end());
  for (auto& [name, bytes] : files) bytes = imagekit::read_file(dir + "/" + name);
  return files;
}

struct SourceCase {
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  int source;           // the source menu's number
  const char* file;     // the sample
  const char* from;     // the --von value; empty: recognised from the file
  bool target_by_name;  // --nach takes the row's name, else its number
  std::vector<int> no_chain = {};  // the targets the menus run nothing for
};

class ConvertAgainstMenus : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ConvertAgainstMenus, EveryTargetGivesTheMenuRunsFilesOutputAndExitStatus) {
  const SourceCase& c = GetParam();
  for (int target = 1; target <= 14; ++target) {
    SCOPED_TRACE("target " + std::to_string(target));
    SampleFolder by_menus, by_command;
    ASSERT_EQ(by_menus.error(), "");
    ASSERT_EQ(by_command.error(), "");
    const RunResult menu =
        run_brovik(by_menus.path(), std::to_string(c.source) + "\n" + std::to_string(target) + "\n" + c.file + "\n");
    std::vector<std::string> args = {"convert"};
    if (*c.from != '\0') args.insert(args.end(), {"--von", c.from});
    args.insert(args.end(), {"--nach", c.target_by_name ? kTargetNames[target - 1] : std::to_string(target), c.file});
    const RunResult command = run_brovik_args(by_command.path(), args);

    EXPECT_EQ(command.exit_code, menu.exit_code);
    if (std::find(c.no_chain.begin(), c.no_chain.end(), target) != c.no_chain.end()) {
      // The menus end at once with the line that says why; the command
      // says why on standard error (its lines are the table's of NoChain
      // below).
      EXPECT_EQ(menu.exit_code, 2);
      const std::string why = log_of_menu_run(menu.out, c.source);
      EXPECT_EQ(why.rfind("   Quelle " + std::to_string(c.source) + " hat kein Ziel " + std::to_string(target) +
                              " - Ziel ",
                          0),
                0u)
          << why;
      EXPECT_TRUE(why.ends_with(" w\xE4hlen\n" + kEnd + "\n")) << why;
      EXPECT_EQ(command.out, "");
      EXPECT_EQ(command.err.rfind("brovik convert: von " + std::string(c.from) + " nach ", 0), 0u) << command.err;
    } else {
      EXPECT_EQ(command.err, "");
      // A hint for a refused source names the options where the menus name
      // the numbers (the dbox list at the v7.1 target).
      std::string expected = log_of_menu_run(menu.out, c.source);
      const std::string menu_hint = "   Das ist eine dbox-Liste - Quelle 6, Ziel 2 w\xE4hlen\n";
      if (const std::size_t at = expected.find(menu_hint); at != std::string::npos)
        expected.replace(at, menu_hint.size(), "   Das ist eine dbox-Liste - mit --von dbox --nach matrix65 umsetzen\n");
      // The samples' Default7.bin is zeros: the lines that say so, which the
      // menus' report repeats after its clear, stand once in the command's
      // log, which clears nothing.
      const std::string zeros =
          "   MAX_71.bin hat an der Stelle der Default7.bin nur Nullen -\n"
          "   die Default7.bin Ihrer Box in diesen Ordner legen (siehe man brovik)\n";
      if (const std::size_t first = expected.find(zeros); first != std::string::npos) {
        const std::size_t again = expected.find(zeros, first + zeros.size());
        ASSERT_NE(again, std::string::npos) << "the menus' report repeats them";
        expected.erase(again, zeros.size());
      }
      EXPECT_EQ(command.out, expected);
    }
    EXPECT_EQ(command.out.find(kClear), std::string::npos);
    const auto made = files_of(by_command.path());
    const auto expected = files_of(by_menus.path());
    ASSERT_EQ(made.size(), expected.size()) << list_dir(by_command.path()) << " / " << list_dir(by_menus.path());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].first, expected[i].first);
      EXPECT_EQ(first_difference(made[i].second, expected[i].second), -1) << made[i].first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, ConvertAgainstMenus,
                         ::testing::Values(SourceCase{"OtvNamed", 1, samples::kSampleOtvName, "otv", false},
                                           SourceCase{"OtvRecognised", 1, samples::kSampleOtvName, "", true},
                                           SourceCase{"PidNamed", 2, samples::kSamplePidName, "pid", true},
                                           SourceCase{"PidRecognised", 2, samples::kSamplePidName, "", false},
                                           SourceCase{"FakeOnid", 3, samples::kSampleOtvName, "fakeonid", false,
                                                      {1, 6, 11, 12}},
                                           SourceCase{"Dbox", 6, samples::kSampleDboxName, "dbox", true,
                                                      {1, 3, 4, 5, 6, 8, 10, 11, 12}}),
                         [](const ::testing::TestParamInfo<SourceCase>& param_info) {
                           return std::string(param_info.param.label);
                         });

class Convert : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(folder.error(), ""); }
  RunResult run(const std::vector<std::string>& args) { return run_brovik_args(folder.path(), args); }
  SampleFolder folder;
};

TEST_F(Convert, TheOptionsTakeTheirEnglishNamesAndAValueAfterAnEqualsSign) {
  const RunResult named = run({"convert", "--von", "pid", "--nach", "mczap", samples::kSamplePidName});
  ASSERT_EQ(named.exit_code, 0);
  const Bytes mczap = imagekit::read_file(folder.file("McZap.bin"));
  ASSERT_EQ(mczap.size(), 115420u);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"convert", "--from", "pid", "--to", "3", samples::kSamplePidName},
        std::vector<std::string>{"convert", "--nach=McZap", "--von=PID", samples::kSamplePidName},
        std::vector<std::string>{"convert", samples::kSamplePidName, "--to=3"}}) {
    fs::remove(folder.file("McZap.bin"));
    const RunResult r = run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, named.out);
    EXPECT_EQ(imagekit::read_file(folder.file("McZap.bin")), mczap);
  }
}

TEST_F(Convert, TheLogShowsWhatTheMenuRunClearsAway) {
  // The PID chain clears the window before its report: the template
  // warning of the first stage stays in the log, with no banner line.
  fs::remove(folder.file("Default.bin"));
  const RunResult r = run({"convert", "--nach", "mczap", samples::kSamplePidName});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(contains(r.out, "\n   *** Default.bin fehlt oder ist zu kurz ***\n")) << r.out;
  EXPECT_FALSE(contains(r.out, kBanner));
  EXPECT_FALSE(contains(r.out, "Easy - bin?"));
  const std::string tail = "\n   -> McZap.bin <-\n" + kEnd + "\n";
  EXPECT_EQ(r.out.rfind(tail), r.out.size() - tail.size());
}

// A run that fails exits 1 as the menu run does. The log hides nothing, so
// its problem lines stand once, where they were written, and the file not
// written is named in place of the result line.
TEST_F(Convert, AFailedConversionExitsOneAndItsLogNamesTheFileNotWrittenWithoutRepeating) {
  const std::string missing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n";
  const RunResult r = run({"convert", "--von", "pid", "--nach", "mczap", "Fehlt.bin"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "");
  std::size_t count = 0;
  for (std::size_t at = r.out.find(missing); at != std::string::npos; at = r.out.find(missing, at + 1)) ++count;
  EXPECT_EQ(count, 4u) << "one line for each of the four stages: " << r.out;
  const std::string tail =
      "\n   *** McZap.bin nicht geschrieben ***\nCannot find tmp.bin\nCannot find bin.tmp\n" + kEnd + "\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
  EXPECT_FALSE(file_exists(folder.file("McZap.bin")));
}

// A file whose format is not told is converted only as OTV-bin or PID-bin;
// anything else runs nothing and leaves the folder as it was.
TEST_F(Convert, AFileThatIsNeitherOtvNorPidIsRefusedWithExitTwoAndNothingRuns) {
  Bytes random(10001);
  unsigned x = 12345;
  for (auto& b : random) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  random[1] = 0x77;
  ASSERT_TRUE(imagekit::write_file(folder.file("zufall.bin"), random));
  ASSERT_TRUE(fs::create_directory(folder.file("ordner.bin")));
  const std::string before = list_dir(folder.path());
  const struct {
    std::string file;
    std::string line;
  } cases[] = {
      {"zufall.bin",
       "brovik convert: zufall.bin: weder OTV-bin noch PID-bin (unbekanntes Format: Signaturbyte bei Offset 1 ist "
       "0x77, erwartet 0x34; als dbox-Liste: Typbyte (Feld 28) von Datensatz 1 ist 0x5E, erwartet 0 bis 4) - nichts "
       "umgesetzt"},
      {samples::kSampleDboxName,
       std::string("brovik convert: ") + samples::kSampleDboxName +
           ": weder OTV-bin noch PID-bin (dbox-Serviceliste; mit --von dbox --nach matrix65 umsetzen) - nichts "
           "umgesetzt"},
      {"Default.bin", "brovik convert: Default.bin: weder OTV-bin noch PID-bin (Vorlage f\xFCr die "
                      "Satellitentabelle der OTV-bin aus PID-bin) - nichts umgesetzt"},
      {"fehlt.bin", "brovik convert: fehlt.bin: nicht gelesen: gibt es nicht"},
      {"ordner.bin", "brovik convert: ordner.bin: nicht gelesen: ist ein Ordner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const std::string target : {"1", "3", "14"}) {
      const RunResult r = run({"convert", "--nach", target, c.file});
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.line + "\n");
      EXPECT_EQ(list_dir(folder.path()), before);
    }
  }
}

// The later and the Conax / SX layout (the re-targeting chain's
// "Matrix70w.bin" and "Conax.bin") are OTV-bin images as well: they are
// taken as source 1, whatever its reader then makes of them.
TEST_F(Convert, AnOtvImageOfTheOtherLayoutsIsTakenAsAnOtvSource) {
  for (const auto& [target, name] : {std::pair<std::string, std::string>{"matrix70", "Matrix70w.bin"},
                                     std::pair<std::string, std::string>{"conax", "Conax.bin"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run({"convert", "--von", "otv", "--nach", target, samples::kSampleOtvName}).exit_code, 0);
    const Bytes image = imagekit::read_file(folder.file(name));
    ASSERT_FALSE(image.empty());
    TempDir by_menus, by_command;
    ASSERT_TRUE(imagekit::write_file(by_menus.file(name), image));
    ASSERT_TRUE(imagekit::write_file(by_command.file(name), image));
    const RunResult menu = run_brovik(by_menus.path(), "1\n3\n" + name + "\n");
    const RunResult command = run_brovik_args(by_command.path(), {"convert", "--nach", "3", name});
    EXPECT_EQ(command.exit_code, menu.exit_code);
    EXPECT_EQ(command.out, log_of_menu_run(menu.out, 1));
    EXPECT_EQ(list_dir(by_command.path()), list_dir(by_menus.path()));
    EXPECT_EQ(imagekit::read_file(by_command.file("McZap.bin")), imagekit::read_file(by_menus.file("McZap.bin")));
  }
}

TEST_F(Convert, AV71ImageIsNeitherOtvNorPid) {
  ASSERT_EQ(run({"convert", "--nach", "max71", samples::kSampleOtvName}).exit_code, 0);
  const RunResult r = run({"convert", "--nach", "2", "MAX_71.bin"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "brovik convert: MAX_71.bin: weder OTV-bin noch PID-bin (v7.1-Image (MAX_71.bin)) - nichts umgesetzt\n");
  EXPECT_FALSE(file_exists(folder.file("Matrix65.bin")));
}

// A pair of source and target that no chain runs for: one line on
// standard error that names the pair and the targets the source can become
// (in the order of the target menu; not max71 for a dbox list, which the
// v7.1 conversion always refuses), exit 2, and the folder as it was, with
// the target named by number or by name.
TEST_F(Convert, APairThatRunsNoChainNamesItAndWhatItsSourceHasWithExitTwo) {
  const std::string dbox_has = "; von dbox: matrix65, action, action03, matrix35cw";
  const std::string fake_onid_has =
      "; von fakeonid: matrix65, mczap, matrix69, jstv, action, matrix70, action03, jstv31, matrix35cw, max71";
  const struct {
    std::string from;
    std::string to;
    std::string line;
  } cases[] = {
      {"dbox", "easy", "von dbox nach easy gibt es nicht" + dbox_has},
      {"dbox", "3", "von dbox nach mczap gibt es nicht" + dbox_has},
      {"DBOX", "matrix69", "von dbox nach matrix69 gibt es nicht" + dbox_has},
      {"dbox", "jstv", "von dbox nach jstv gibt es nicht" + dbox_has},
      {"dbox", "6", "von dbox nach conax gibt es nicht" + dbox_has},
      {"dbox", "matrix70", "von dbox nach matrix70 gibt es nicht" + dbox_has},
      {"dbox", "10", "von dbox nach jstv31 gibt es nicht" + dbox_has},
      {"dbox", "gsx2mb", "von dbox nach gsx2mb gibt es nicht" + dbox_has},
      {"dbox", "12", "von dbox nach gsx4mb gibt es nicht" + dbox_has},
      {"fakeonid", "1", "von fakeonid nach easy gibt es nicht" + fake_onid_has},
      {"fakeonid", "conax", "von fakeonid nach conax gibt es nicht" + fake_onid_has},
      {"FakeONID", "11", "von fakeonid nach gsx2mb gibt es nicht" + fake_onid_has},
      {"fakeonid", "gsx4mb", "von fakeonid nach gsx4mb gibt es nicht" + fake_onid_has},
  };
  const std::string before = list_dir(folder.path());
  const Bytes dbox = imagekit::read_file(folder.file(samples::kSampleDboxName));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string file = c.line.rfind("von dbox ", 0) == 0 ? samples::kSampleDboxName : samples::kSampleOtvName;
    const RunResult r = run({"convert", "--von", c.from, "--nach", c.to, file});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "brovik convert: " + c.line + "\n");
    EXPECT_EQ(list_dir(folder.path()), before);
  }
  EXPECT_EQ(imagekit::read_file(folder.file(samples::kSampleDboxName)), dbox);
  // Every other pair runs a chain, whatever it makes of the file: the dbox
  // list as the v7.1 chain's source is refused there, not here.
  const RunResult v71 = run({"convert", "--von", "dbox", "--nach", "max71", samples::kSampleDboxName});
  EXPECT_EQ(v71.exit_code, 1) << v71.out << v71.err;
  EXPECT_EQ(v71.err, "");
  EXPECT_TRUE(contains(v71.out, "   Die Quell.bin ist fehlerhaft!!\n")) << v71.out;
}

TEST_F(Convert, AUsageErrorIsOneGermanLineAndThePointerToTheHelpOnStandardErrorWithExitTwo) {
  const std::string pid = samples::kSamplePidName;
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"convert", pid}, "brovik convert: --nach ZIEL fehlt"},
      {{"convert", "--von", "pid", pid}, "brovik convert: --nach ZIEL fehlt"},
      {{"convert", "--nach", "3"}, "brovik convert: der Dateiname fehlt"},
      {{"convert", "--nach", "3", pid, pid}, "brovik convert: nimmt genau eine Datei"},
      {{"convert", "--nach"}, "brovik convert: der Option --nach fehlt ihr Wert"},
      {{"convert", pid, "--von"}, "brovik convert: der Option --von fehlt ihr Wert"},
      {{"convert", "--nach", "0", pid}, "brovik convert: unbekanntes Ziel \"0\""},
      {{"convert", "--nach", "15", pid}, "brovik convert: unbekanntes Ziel \"15\""},
      {{"convert", "--nach", "60", pid}, "brovik convert: unbekanntes Ziel \"60\""},
      {{"convert", "--nach", "-3", pid}, "brovik convert: unbekanntes Ziel \"-3\""},
      {{"convert", "--nach", "", pid}, "brovik convert: unbekanntes Ziel \"\""},
      {{"convert", "--nach", "matrix", pid}, "brovik convert: unbekanntes Ziel \"matrix\""},
      {{"convert", "--von", "easy", "--nach", "3", pid}, "brovik convert: unbekanntes Format \"easy\""},
      {{"convert", "--von", "2", "--nach", "3", pid}, "brovik convert: unbekanntes Format \"2\""},
      {{"convert", "--kurz", "--nach", "3", pid}, "brovik convert: unbekannte Option --kurz"},
      {{"convert", "--nach", "3", pid, "--version"}, "brovik convert: unbekannte Option --version"},
      {{"convert", "--von", "dbox", "--nach", "3"}, "brovik convert: der Dateiname fehlt"},
  };
  const std::string before = list_dir(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.line + "\nHilfe: brovik --help\n");
    EXPECT_EQ(list_dir(folder.path()), before);
  }
}

TEST_F(Convert, HelpDescribesConvertWithEveryTargetNameAndFormat) {
  const RunResult r = run({"convert", "--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, run({"--help"}).out);
  EXPECT_TRUE(contains(r.out, "\n  brovik convert [--von FORMAT] --nach ZIEL DATEI\n")) << r.out;
  std::string names;
  for (std::size_t i = 0; i < kTargetNames.size(); ++i) names += " " + kTargetNames[i] + " " + std::to_string(i + 1);
  std::string shown = r.out;
  for (char& ch : shown) {
    if (ch == '\n' || ch == ',' || ch == '.') ch = ' ';
  }
  std::string squeezed;
  for (const char ch : shown) {
    if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += ch;
  }
  EXPECT_TRUE(contains(squeezed, names)) << squeezed;
  EXPECT_TRUE(contains(squeezed, " otv 1 pid 2 fakeonid 3 dbox 6 ")) << squeezed;
  for (std::size_t at = 0, end; at < r.out.size(); at = end + 1) {
    end = r.out.find('\n', at);
    EXPECT_LE(end - at, 79u) << r.out.substr(at, end - at);
  }
}

}  // namespace
}  // namespace brovik::test
