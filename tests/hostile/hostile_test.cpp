// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile situations, end to end with the built program: folders where files
// belong, a read-only working folder, a full disk, odd and long typed names,
// empty and random sources, and target files that already exist. Each case
// must end with clear status lines, the closing line and nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostile/hostile_run.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::read_file;
using imagekit::write_file;

constexpr int kOk = 0, kInputMissing = 1, kNotCreated = 2;
// Exit statuses: the chain succeeded, or it did not.
constexpr int kSucceeded = 0, kFailed = 1;

const std::string kMissing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***";
const std::string kNoBin = "   *** keine *.bin im Arbeitsverzeichnis ***";
const std::string kNoTemp = "   *** keine TEMP im Arbeitsverzeichnis ***";

// The line after a status 1 or 2 that names the file and says why.
std::string reason(const std::string& file, const std::string& why) { return "   \"" + file + "\": " + why; }

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The statuses of a run whose first stage reported `first`: every later
// stage then finds its input missing.
std::vector<int> first_then_missing(const ChainCase& chain, int first) {
  std::vector<int> v(static_cast<std::size_t>(chain.stages), kInputMissing);
  v[0] = first;
  return v;
}

// The v7.1 checks write status 2 in the temp wording.
std::vector<int> statuses_of(const RunResult& r) { return status_values(r.out); }

class HostileChain : public testing::TestWithParam<ChainCase> {
 protected:
  const ChainCase& chain() const { return GetParam(); }
  // A folder with the templates and a good source "quelle.bin".
  void prepare() {
    put_templates(dir_.path());
    ASSERT_TRUE(write_file(dir_.file("quelle.bin"), chain().make_source()));
  }
  RunResult convert(const std::string& source_name = "quelle.bin") {
    return run_brovik(dir_.path(), chain().menu_answers + source_name + "\n");
  }
  void expect_ended(const RunResult& r, int exit_code) {
    EXPECT_EQ(r.exit_code, exit_code);
    EXPECT_TRUE(ends_with(r.out, kEnd)) << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
  }
  // After a run whose target file was not written: the report says so in
  // place of its result line and then repeats the problems that a clear hid
  // (those that a report after a clear has written after its stages'
  // status lines, the ones of the first stages for the others). The dbox
  // chain clears nothing and repeats nothing.
  void expect_not_written(const RunResult& r, const std::vector<std::string>& hidden) {
    if (chain().not_written_line.empty()) {
      EXPECT_EQ(r.out.find("nicht geschrieben"), std::string::npos);
      return;
    }
    std::string expected = "\n" + chain().not_written_line + "\n";
    for (const std::string& line : hidden) expected += line + "\n";
    const std::size_t at = r.out.find(expected);
    ASSERT_NE(at, std::string::npos) << r.out.substr(r.out.rfind("ByteCheck:"));
    // Nothing else is repeated: what follows is the v7.1 report's closing
    // blank line or the removal lines.
    const std::string rest = r.out.substr(at + expected.size());
    EXPECT_TRUE(rest.rfind("\n", 0) == 0 || rest.rfind("Cannot find", 0) == 0 || rest == kEnd) << rest;
  }
  // The folder holds exactly these names.
  void expect_files(std::set<std::string> names) {
    names.insert({"Default.bin", "Default7.bin"});
    std::string expected;
    for (const auto& n : names) expected += (expected.empty() ? "" : " ") + n;
    EXPECT_EQ(list_dir(dir_.path()), expected);
  }

  TempDir dir_;
};

TEST_P(HostileChain, GoodSourceConvertsWithEveryStageOk) {
  prepare();
  const RunResult r = convert();
  expect_ended(r, kSucceeded);
  EXPECT_EQ(statuses_of(r), std::vector<int>(static_cast<std::size_t>(chain().stages), kOk));
  EXPECT_FALSE(source_reported_faulty(r.out));
  EXPECT_EQ(r.out.find("nicht geschrieben"), std::string::npos);
  expect_files({"quelle.bin", chain().target});
}

TEST_P(HostileChain, ReadOnlyFolderGivesStatusTwoAndNoTargetFile) {
  prepare();
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  RunResult r;
  std::string why;
  const bool ran = run_unprivileged(dir_.path(), chain().menu_answers + "quelle.bin\n", r, why);
  chmod(dir_.path().c_str(), 0755);
  if (!ran) GTEST_SKIP() << "read-only folder not testable: " << why;
  expect_ended(r, kFailed);
  EXPECT_EQ(statuses_of(r), first_then_missing(chain(), kNotCreated));
  // The lines of the stages after the first stand after the last clear
  // where the report follows no clear.
  // The folder refused the chain's first output, a name the user never
  // chose: said of the folder (its full path), with what to do.
  const std::vector<std::string> refused = {kNoBin, "   Ordner \"" + std::filesystem::canonical(dir_.path()).string() +
                                                        "\": keine Schreibrechte -",
                                            "   Brovik in einem Ordner starten, in dem Sie schreiben d\xFC" "rfen"};
  std::vector<std::string> hidden = refused;
  if (chain().clears_before_report) hidden.push_back(kMissing);
  expect_not_written(r, hidden);
  EXPECT_EQ(r.out.find("keine Schreibrechte im Ordner"), std::string::npos) << "not said of a name";
  expect_files({"quelle.bin"});
}

TEST_P(HostileChain, SourceThatIsAFolderGivesStatusOne) {
  put_templates(dir_.path());
  ASSERT_EQ(mkdir(dir_.file("quelle.bin").c_str(), 0755), 0);
  const RunResult r = convert();
  expect_ended(r, kFailed);
  EXPECT_EQ(statuses_of(r), first_then_missing(chain(), kInputMissing));
  expect_not_written(r, {kMissing, reason("quelle.bin", "ist ein Ordner")});
  expect_files({"quelle.bin"});
}

TEST_P(HostileChain, TargetNameThatIsAFolderGivesStatusTwo) {
  prepare();
  ASSERT_EQ(mkdir(dir_.file(chain().target).c_str(), 0755), 0);
  const RunResult r = convert();
  expect_ended(r, kFailed);
  std::vector<int> expected(static_cast<std::size_t>(chain().stages), kOk);
  expected.back() = chain().temp_wording ? kTempNotCreated : kNotCreated;
  EXPECT_EQ(statuses_of(r), expected);
  // The last stage's line is still in sight where no clear came after it.
  if (chain().clears_before_report) {
    expect_not_written(r, {chain().temp_wording ? kNoTemp : kNoBin, reason(chain().target, "ist ein Ordner")});
  } else {
    expect_not_written(r, {});
  }
  expect_files({"quelle.bin", chain().target});
  struct stat st {};
  ASSERT_EQ(stat(dir_.file(chain().target).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << "the folder was replaced";
}

// A link of the target's name that leads out of the folder (to a file of
// someone else's, or to the full device): the new target replaces the
// link, and what it led to is never written. (A full disk, failing any
// write, is the file-system seam's part: chain_faults_test.)
TEST_P(HostileChain, ALinkOfTheTargetsNameIsReplacedAndWhatItLedToStaysAsItWas) {
  prepare();
  const RunResult plain = convert();
  ASSERT_EQ(plain.exit_code, kSucceeded);
  const Bytes converted = read_file(dir_.file(chain().target));
  ASSERT_FALSE(converted.empty());
  TempDir elsewhere;
  const Bytes precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's', '\n'};
  ASSERT_TRUE(write_file(elsewhere.file("precious.txt"), precious));
  for (const std::string& destination : {elsewhere.file("precious.txt"), std::string("/dev/full")}) {
    SCOPED_TRACE(destination);
    ASSERT_EQ(unlink(dir_.file(chain().target).c_str()), 0);
    ASSERT_EQ(symlink(destination.c_str(), dir_.file(chain().target).c_str()), 0);
    const RunResult r = convert();
    expect_ended(r, kSucceeded);
    EXPECT_EQ(r.out, plain.out);
    struct stat st {};
    ASSERT_EQ(lstat(dir_.file(chain().target).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is replaced by the file";
    EXPECT_EQ(read_file(dir_.file(chain().target)), converted);
    expect_files({"quelle.bin", chain().target});
  }
  EXPECT_EQ(read_file(elsewhere.file("precious.txt")), precious);
  EXPECT_EQ(list_dir(elsewhere.path()), "precious.txt");
}

// An existing target that the user may not write is not replaced, though
// the folder would let a new file take its name: status 2, as for a target
// that cannot be created, and the file stays as it was. Run as an
// unprivileged user (root may write any file).
TEST_P(HostileChain, AnExistingTargetTheUserMayNotWriteIsKeptAndGivesStatusTwo) {
  prepare();
  const Bytes older = {'a', 'l', 't', 0, 1, 2};
  ASSERT_TRUE(write_file(dir_.file(chain().target), older));
  ASSERT_EQ(chmod(dir_.file(chain().target).c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  RunResult r;
  std::string why;
  const bool ran = run_unprivileged_in_writable_folder(dir_.path(), chain().menu_answers + "quelle.bin\n", r, why);
  chmod(dir_.path().c_str(), 0755);
  ASSERT_TRUE(ran) << "a read-only target must be tested as an unprivileged user: " << why;
  expect_ended(r, kFailed);
  std::vector<int> expected(static_cast<std::size_t>(chain().stages), kOk);
  expected.back() = chain().temp_wording ? kTempNotCreated : kNotCreated;
  EXPECT_EQ(statuses_of(r), expected);
  if (chain().clears_before_report) {
    expect_not_written(r, {chain().temp_wording ? kNoTemp : kNoBin,
                           reason(chain().target, "keine Rechte, die Datei zu ersetzen")});
  } else {
    expect_not_written(r, {});
  }
  EXPECT_EQ(read_file(dir_.file(chain().target)), older);
  struct stat st {};
  ASSERT_EQ(stat(dir_.file(chain().target).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  expect_files({"quelle.bin", chain().target});
}

class HostileTempFiles : public HostileChain {};

// The names in a folder.
std::vector<std::string> list_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// The `brovik convert` arguments of the chain's menu answers.
std::vector<std::string> convert_args(const ChainCase& chain, const std::string& file) {
  std::istringstream answers(chain.menu_answers);
  std::string source, target;
  answers >> source >> target;
  const char* from = source == "1" ? "otv" : source == "2" ? "pid" : source == "3" ? "fakeonid" : "dbox";
  return {"convert", "--von", from, "--nach", target, file};
}

std::string taken_line(const std::string& name) {
  return "   *** " + name + " gibt es schon (nicht von diesem Lauf) -\n       bitte umbenennen oder l\xF6schen ***\n";
}

// A file under a temporary file's name that this run did not write (a
// user's file, an old one that a killed run left, a link or a hard link
// leading out of the folder): the chain, which needs both names, ends
// before its first stage with a line for each name, whatever the typed
// source (also a mistyped one) and also through `brovik convert`; nothing
// in the folder or outside it changes.
TEST_P(HostileTempFiles, AFileOfATemporaryFilesNameEndsTheChainBeforeItsFirstStageAndStays) {
  prepare();
  TempDir elsewhere;
  const Bytes precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
  ASSERT_TRUE(write_file(elsewhere.file("precious.txt"), precious));
  const struct {
    const char* tmp_bin;  // a file, a symbolic link to precious.txt ("link"), a hard link to it ("hard"), or nothing
    const char* bin_tmp;
  } cases[] = {{"file", ""}, {"", "file"}, {"link", "hard"}, {"hard", "file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tmp_bin) + " " + c.bin_tmp);
    std::vector<std::string> taken;
    for (const auto& [name, what] : {std::pair{"tmp.bin", c.tmp_bin}, std::pair{"bin.tmp", c.bin_tmp}}) {
      const std::string at = dir_.file(name);
      const std::string kind = what;
      if (kind.empty()) continue;
      taken.push_back(name);
      if (kind == "file") {
        ASSERT_TRUE(write_file(at, {'m', 'y', ' ', 'd', 'a', 't', 'a'}));
      } else if (kind == "link") {
        ASSERT_EQ(symlink(elsewhere.file("precious.txt").c_str(), at.c_str()), 0);
      } else {
        ASSERT_EQ(link(elsewhere.file("precious.txt").c_str(), at.c_str()), 0);
      }
    }
    std::map<std::string, Bytes> before;
    for (const std::string& name : list_names(dir_.path())) before[name] = read_file(dir_.file(name));
    std::string lines;
    for (const std::string& name : taken) lines += taken_line(name);
    for (const std::string& typed : {std::string("quelle.bin"), std::string("quelle.bim")}) {
      for (const bool command_line : {false, true}) {
        SCOPED_TRACE(typed + (command_line ? " convert" : " menus"));
        const RunResult r = command_line ? run_brovik_args(dir_.path(), convert_args(chain(), typed)) : convert(typed);
        EXPECT_EQ(r.exit_code, kFailed);
        EXPECT_EQ(statuses_of(r), std::vector<int>{}) << "no stage ran";
        EXPECT_NE(r.out.find(lines + kEnd), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Cannot find"), std::string::npos);
        for (const auto& [name, bytes] : before) EXPECT_EQ(read_file(dir_.file(name)), bytes) << name;
        EXPECT_EQ(list_names(dir_.path()).size(), before.size());
      }
    }
    for (const std::string& name : taken) ASSERT_EQ(unlink(dir_.file(name).c_str()), 0);
  }
  EXPECT_EQ(read_file(elsewhere.file("precious.txt")), precious);
  EXPECT_EQ(list_dir(elsewhere.path()), "precious.txt");
}

// The chain would replace its source with its result: a source that is the
// target file, by its name or through a link, is refused before any stage.
TEST_P(HostileTempFiles, ASourceThatIsTheTargetFileIsRefusedBeforeAnyStageAndKept) {
  put_templates(dir_.path());
  const Bytes source = chain().make_source();
  ASSERT_TRUE(write_file(dir_.file(chain().target), source));
  ASSERT_EQ(symlink(chain().target.c_str(), dir_.file("link.bin").c_str()), 0);
  for (const std::string& typed : {chain().target, std::string("link.bin"), "./" + chain().target}) {
    SCOPED_TRACE(typed);
    const RunResult r = convert(typed);
    expect_ended(r, kFailed);
    const std::string refusal = "   *** " + chain().target + " ist die Zieldatei - bitte umbenennen ***\n";
    const std::size_t at = r.out.find(refusal);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + refusal.size()), kEnd) << "the chain ends there";
    EXPECT_TRUE(statuses_of(r).empty()) << "no stage ran";
    EXPECT_EQ(read_file(dir_.file(chain().target)), source);
    expect_files({chain().target, "link.bin"});
  }
}

// A FIFO without a writer, an endless device: status 1 at once, and the
// chain goes on as for a missing source.
TEST_P(HostileChain, ASourceThatIsNoRegularFileGivesStatusOneAtOnce) {
  prepare();
  ASSERT_EQ(mkfifo(dir_.file("fifo.bin").c_str(), 0600), 0);
  for (const std::string& typed : {std::string("fifo.bin"), std::string("/dev/zero"), std::string("/dev/urandom")}) {
    const RunResult r = convert(typed);
    EXPECT_FALSE(r.timed_out) << typed;
    expect_ended(r, kFailed);
    EXPECT_EQ(statuses_of(r), first_then_missing(chain(), kInputMissing)) << typed;
    expect_files({"quelle.bin", "fifo.bin"});
  }
}

// A template that is no regular file is not missing: the stage that reads
// it fails with its line and the read-error status (no target, an older one
// kept, exit 1), and its FIFO does not make the run wait for a writer. It
// is not passed over for the installed one either.
TEST(HostileTemplates, ATemplateThatIsAFifoFailsTheStageThatReadsIt) {
  struct Case {
    const char* answers;
    const char* template_name;
    const char* target;
    Bytes (*source)();
  } cases[] = {
      {"2\n3\n", "Default.bin", "McZap.bin", [] { return imagekit::stress_pid_image(); }},
      {"1\n14\n", "Default7.bin", "MAX_71.bin", [] { return imagekit::stress_otv_image(); }},
  };
  const Bytes older = {'a', 'l', 't'};
  for (const Case& c : cases) {
    TempDir fifo;
    put_templates(fifo.path());
    ASSERT_TRUE(write_file(fifo.file("quelle.bin"), c.source()));
    ASSERT_TRUE(write_file(fifo.file(c.target), older));
    ASSERT_EQ(unlink(fifo.file(c.template_name).c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.file(c.template_name).c_str(), 0600), 0);
    const RunResult with_fifo = run_brovik(fifo.path(), std::string(c.answers) + "quelle.bin\n");
    EXPECT_FALSE(with_fifo.timed_out);
    EXPECT_EQ(with_fifo.exit_code, kFailed) << c.template_name;
    EXPECT_NE(with_fifo.out.find(std::string("   *** ") + c.template_name +
                                 " nicht lesbar ***\n   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***\n"),
              std::string::npos)
        << with_fifo.out;
    EXPECT_EQ(with_fifo.out.find("fehlt oder ist zu kurz"), std::string::npos) << c.template_name;
    EXPECT_EQ(read_file(fifo.file(c.target)), older);
    EXPECT_EQ(list_dir(fifo.path()), std::string(c.template_name == std::string("Default.bin")
                                                     ? "Default.bin Default7.bin McZap.bin quelle.bin"
                                                     : "Default.bin Default7.bin MAX_71.bin quelle.bin"));
  }
}

TEST_P(HostileChain, MissingSourceKeepsAnOlderTargetFileAsItWas) {
  prepare();
  const Bytes older = {'a', 'l', 't', 0, 1, 2};
  ASSERT_TRUE(write_file(dir_.file(chain().target), older));
  const RunResult r = convert("fehlt.bin");
  expect_ended(r, kFailed);
  EXPECT_EQ(statuses_of(r), first_then_missing(chain(), kInputMissing));
  expect_not_written(r, {kMissing, reason("fehlt.bin", "gibt es nicht")});
  EXPECT_EQ(read_file(dir_.file(chain().target)), older);
  expect_files({"quelle.bin", chain().target});
}

TEST_P(HostileChain, ExistingTargetFileIsOverwrittenWithTheFreshConversion) {
  prepare();
  const RunResult fresh = convert();
  ASSERT_EQ(statuses_of(fresh), std::vector<int>(static_cast<std::size_t>(chain().stages), kOk));
  const Bytes converted = read_file(dir_.file(chain().target));
  ASSERT_FALSE(converted.empty());

  Bytes older(converted.size() + 5000, 0xEE);  // longer, so a stale tail would show
  ASSERT_TRUE(write_file(dir_.file(chain().target), older));
  const RunResult again = convert();
  expect_ended(again, kSucceeded);
  EXPECT_EQ(again.out, fresh.out);
  EXPECT_EQ(read_file(dir_.file(chain().target)), converted);
}

TEST_P(HostileChain, SourceOneByteShortIsRefusedBeforeItsFirstStageShowsOrWritesAnything) {
  put_templates(dir_.path());
  Bytes source = chain().make_source();
  if (chain().least_source_size == 0) {
    // A dbox list has no least size: a list of one record is converted.
    source.resize(64);
    ASSERT_TRUE(write_file(dir_.file("quelle.bin"), source));
    const RunResult r = convert();
    expect_ended(r, kSucceeded);
    EXPECT_EQ(r.out.find("fehler"), std::string::npos) << r.out;
    expect_files({"quelle.bin", chain().target});
    return;
  }
  source.resize(chain().least_source_size - 1);
  ASSERT_TRUE(write_file(dir_.file("quelle.bin"), source));
  const RunResult r = convert();
  expect_ended(r, kFailed);
  const std::string refused = "  fehler=6 (File zu kurz)\n   bin OK\n";
  const std::size_t at = r.out.find(refused);
  ASSERT_NE(at, std::string::npos) << r.out;
  // Before the line only what the chain writes before its first stage: the
  // prompt, and the Easy chain's clear and headings.
  const std::string before = r.out.substr(0, at);
  const std::size_t prompt_end = before.find(" - bin? ");
  ASSERT_NE(prompt_end, std::string::npos);
  const std::string after_prompt = before.substr(prompt_end + 8);
  EXPECT_TRUE(after_prompt.empty() || after_prompt == "\n   File wird gelesen, bitte warten...\n" ||
              after_prompt == "\x0c" + kBanner + "\n\n    bitte warten...\n\n    Transponder-Liste:\n\n")
      << after_prompt;
  EXPECT_TRUE(source_reported_faulty(r.out));
  EXPECT_EQ(r.out.find("nicht geschrieben"), std::string::npos) << "no report";
  expect_files({"quelle.bin"});
  EXPECT_EQ(read_file(dir_.file("quelle.bin")), source);

  // A source of the least size is not refused for its size.
  source.push_back(0);
  ASSERT_TRUE(write_file(dir_.file("quelle.bin"), source));
  EXPECT_EQ(convert().out.find("fehler=6"), std::string::npos);
}

TEST_P(HostileChain, EmptySourceEndsCleanlyAndLeavesNoTemporaryFile) {
  put_templates(dir_.path());
  ASSERT_TRUE(write_file(dir_.file("quelle.bin"), {}));
  const RunResult r = convert();
  expect_ended(r, source_reported_faulty(r.out) ? kFailed : kSucceeded);
  const std::vector<int> statuses = statuses_of(r);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses[0], kOk);
  // Either the source is reported faulty after the first stage(s), or every
  // stage has its status line.
  if (!source_reported_faulty(r.out)) {
    EXPECT_EQ(statuses.size(), static_cast<std::size_t>(chain().stages));
  }
  EXPECT_FALSE(file_exists(dir_.file("tmp.bin")));
  EXPECT_FALSE(file_exists(dir_.file("bin.tmp")));
  EXPECT_EQ(read_file(dir_.file("quelle.bin")), Bytes());
}

// 2 MB of random bytes, once as they come and once with the signature bytes
// of a settings image, so that the stages walk the random counts.
class RandomSource : public testing::TestWithParam<std::tuple<ChainCase, bool>> {};

TEST_P(RandomSource, TwoMegabytesOfRandomBytesEndCleanly) {
  const ChainCase& chain = std::get<0>(GetParam());
  const bool signed_image = std::get<1>(GetParam());
  TempDir dir;
  put_templates(dir.path());
  std::mt19937 random(2026);
  Bytes source(2 * 1024 * 1024);
  for (auto& b : source) b = static_cast<std::uint8_t>(random());
  if (signed_image) {
    const Bytes good = chain.make_source();
    std::copy(good.begin(), good.begin() + 16, source.begin());  // the header of a good source
  }
  ASSERT_TRUE(write_file(dir.file("zufall.bin"), source));
  const RunResult r = run_brovik(dir.path(), chain.menu_answers + "zufall.bin\n");
  // Refused, or converted with every stage ok.
  EXPECT_EQ(r.exit_code, source_reported_faulty(r.out) ? kFailed : kSucceeded);
  EXPECT_TRUE(ends_with(r.out, kEnd));
  const std::vector<int> statuses = status_values(r.out);
  ASSERT_FALSE(statuses.empty());
  for (const int s : statuses) EXPECT_EQ(s, kOk);
  EXPECT_FALSE(file_exists(dir.file("tmp.bin")));
  EXPECT_FALSE(file_exists(dir.file("bin.tmp")));
  EXPECT_EQ(read_file(dir.file("zufall.bin")), source);
  // The console carries no control byte from the source.
  for (const char c : r.out) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || b == '\n' || b == 0x0C || b == 0x07 || b == 0x08) << "control byte " << int(b);
    if (b < 0x20 && b != '\n' && b != 0x0C && b != 0x07 && b != 0x08) break;
  }
  // Only the chain's own file may be new.
  std::string allowed = "Default.bin Default7.bin zufall.bin";
  const std::string listed = list_dir(dir.path());
  if (listed != allowed) {
    std::set<std::string> names = {"Default.bin", "Default7.bin", "zufall.bin", chain.target};
    std::string with_target;
    for (const auto& n : names) with_target += (with_target.empty() ? "" : " ") + n;
    EXPECT_EQ(listed, with_target);
  }
}

// Typed names that a shell would mangle are used exactly as typed.
struct TypedName {
  std::string label;
  std::string file;   // the name of the source file in the folder
  std::string typed;  // what the user types
};
void PrintTo(const TypedName& name, std::ostream* os) { *os << name.label; }

class TypedNames : public testing::TestWithParam<std::tuple<ChainCase, TypedName>> {};

TEST_P(TypedNames, SourceIsFoundUnderTheNameAsTyped) {
  const ChainCase& chain = std::get<0>(GetParam());
  const TypedName& name = std::get<1>(GetParam());
  TempDir dir;
  put_templates(dir.path());
  ASSERT_TRUE(write_file(dir.file(name.file), chain.make_source()));
  const RunResult r = run_brovik(dir.path(), chain.menu_answers + name.typed + "\n");
  EXPECT_EQ(r.exit_code, kSucceeded);
  EXPECT_EQ(status_values(r.out), std::vector<int>(static_cast<std::size_t>(chain.stages), kOk));
  EXPECT_TRUE(file_exists(dir.file(chain.target)));
}

const std::string kLongName = std::string(120, 'n') + "x.bin";  // 125 characters

const TypedName kTypedNames[] = {
    {"Blanks", "  meine Sender liste.bin ", "  meine Sender liste.bin "},
    {"Utf8", "S\xC3\xBC" "d s\xC3\xA4" "tze \xE2\x82\xAC.bin", "S\xC3\xBC" "d s\xC3\xA4" "tze \xE2\x82\xAC.bin"},
    {"CarriageReturnBeforeTheLineEnd", "cr.bin", "cr.bin\r"},
    // 200 characters typed: the console keeps 126, the name of this file.
    {"TwoHundredCharactersKeep126", kLongName + "1", kLongName + "1" + std::string(74, 'z')},
};

TEST_P(HostileChain, TypedNameWithANulByteLeadsToNoFile) {
  prepare();
  // The name before the NUL is a good source; a name cut at the NUL would
  // open it.
  const RunResult r = convert(std::string("quelle.bin") + '\0' + "x");
  expect_ended(r, kFailed);
  EXPECT_EQ(r.out.find("Temp-File"), std::string::npos);
  EXPECT_EQ(statuses_of(r), first_then_missing(chain(), kInputMissing));
  EXPECT_FALSE(file_exists(dir_.file(chain().target)));
  EXPECT_EQ(read_file(dir_.file("quelle.bin")), chain().make_source());
  // Nor is such a name the temporary file its part before the NUL names:
  // the dbox chain, which has no temporary files, takes it for no file; the
  // others end before their first stage at the file of that name.
  ASSERT_TRUE(write_file(dir_.file("tmp.bin"), chain().make_source()));
  const RunResult t = convert(std::string("tmp.bin") + '\0' + "x");
  expect_ended(t, kFailed);
  EXPECT_EQ(t.out.find("Temp-File"), std::string::npos);
  if (chain().uses_temp_files) {
    EXPECT_NE(t.out.find(taken_line("tmp.bin")), std::string::npos) << t.out;
    EXPECT_EQ(statuses_of(t), std::vector<int>{});
  } else {
    EXPECT_EQ(statuses_of(t), first_then_missing(chain(), kInputMissing));
  }
  EXPECT_EQ(read_file(dir_.file("tmp.bin")), chain().make_source());
  EXPECT_FALSE(file_exists(dir_.file(chain().target)));
}

// The dbox chain writes neither tmp.bin nor bin.tmp: files of those names
// neither stop it nor are removed, and a dbox list of such a name converts
// like any other, from the menus and through `brovik convert`, and stays.
TEST(DboxChain, ConvertsBesideFilesOfTheTemporaryNamesAndFromAListOfSuchAName) {
  const Bytes list = imagekit::stress_dbox_list(30);
  TempDir alone;
  ASSERT_TRUE(write_file(alone.file("liste.dvb"), list));
  const RunResult lone = run_brovik(alone.path(), "6\n2\nliste.dvb\n");
  ASSERT_EQ(lone.exit_code, kSucceeded) << lone.out;
  const Bytes exported = read_file(alone.file("tmp.dvb"));
  for (const char* typed : {"liste.dvb", "tmp.bin", "bin.tmp"}) {
    for (const bool command_line : {false, true}) {
      SCOPED_TRACE(std::string(typed) + (command_line ? " convert" : " menus"));
      TempDir dir;
      const Bytes other = {'m', 'y', ' ', 'd', 'a', 't', 'a'};
      ASSERT_TRUE(write_file(dir.file("tmp.bin"), other));
      ASSERT_TRUE(write_file(dir.file("bin.tmp"), other));
      ASSERT_TRUE(write_file(dir.file(typed), list));
      const RunResult r = command_line
                              ? run_brovik_args(dir.path(), {"convert", "--von", "dbox", "--nach", "2", typed})
                              : run_brovik(dir.path(), std::string("6\n2\n") + typed + "\n");
      EXPECT_EQ(r.exit_code, kSucceeded) << r.out;
      EXPECT_EQ(status_values(r.out), std::vector<int>{kOk}) << r.out;
      EXPECT_EQ(read_file(dir.file("tmp.dvb")), exported);
      EXPECT_EQ(read_file(dir.file(typed)), list);
      for (const char* name : {"tmp.bin", "bin.tmp"}) {
        if (std::string(name) != typed) {
          EXPECT_EQ(read_file(dir.file(name)), other) << name;
        }
      }
      EXPECT_EQ(r.out.find("gibt es schon"), std::string::npos);
    }
  }
}

// ---- Limits of the process ----------------------------------------------------

// Runs brovik with its arguments under a shell limit ("ulimit -f 100").
RunResult run_limited(const std::string& dir, const std::string& limit, const std::string& args) {
  return run_program("/bin/sh", dir, {"-c", limit + " && exec '" + brovik_binary() + "' " + args});
}

// A file size limit (ulimit -f): the write that would pass it fails; the
// stage says so and why, its file is removed, and an older target stays.
TEST(ProcessLimits, AFileSizeLimitFailsTheWriteWithItsReasonAndLeavesNothing) {
  const struct {
    const char* name;
    const char* source;
    Bytes (*bytes)();
    const char* args;
    const char* limit;  // in blocks of 512 bytes
    const char* file;   // the file whose write fails
    const char* target;
  } cases[] = {
      {"work file", "quelle.bin", [] { return imagekit::stress_pid_image(); }, "convert --von pid --nach 3 quelle.bin",
       "ulimit -f 100", "tmp.bin", "McZap.bin"},
      {"target", "liste.dvb", [] { return imagekit::stress_dbox_list(); }, "convert --von dbox --nach 2 liste.dvb",
       "ulimit -f 2", "tmp.dvb", "tmp.dvb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    put_templates(dir.path());
    ASSERT_TRUE(write_file(dir.file(c.source), c.bytes()));
    const Bytes older = {'a', 'l', 't'};
    ASSERT_TRUE(write_file(dir.file(c.target), older));
    const std::string before = list_dir(dir.path());
    const RunResult r = run_limited(dir.path(), c.limit, c.args);
    EXPECT_EQ(r.exit_code, kFailed) << r.out << r.err;
    EXPECT_NE(r.out.find("   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***\n   \"" + std::string(c.file) +
                         "\": die Datei w\xE4re zu gro\xDF\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(dir.file(c.target)), older);
    EXPECT_EQ(list_dir(dir.path()), before);
  }
}

// A memory limit (ulimit -v), tried from where the program cannot even
// start up to where the run has all it needs: wherever the memory runs out
// in the run, it ends with its line on standard error and exit status 1,
// its own files removed and an older target as it was; never with an
// uncaught exception's message and status 134, nor a wrong target.
TEST(ProcessLimits, AMemoryLimitEndsTheRunWithItsLineAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than any such limit leaves";
#endif
#endif
  TempDir dir, alone;
  for (const TempDir* d : {&dir, &alone}) {
    put_templates(d->path());
    ASSERT_TRUE(write_file(d->file("quelle.bin"), imagekit::stress_pid_image()));
  }
  const std::string args = "convert --von pid --nach 3 quelle.bin";
  ASSERT_EQ(run_brovik_args(alone.path(), {"convert", "--von", "pid", "--nach", "3", "quelle.bin"}).exit_code, 0);
  const Bytes lone = read_file(alone.file("McZap.bin"));
  const Bytes older = {'a', 'l', 't'};
  int out_of_memory = 0;
  bool succeeded = false;
  for (int kib = 2048; kib <= 262144 && !succeeded; kib += 64) {
    ASSERT_TRUE(write_file(dir.file("McZap.bin"), older));
    const RunResult r = run_limited(dir.path(), "ulimit -v " + std::to_string(kib), args);
    SCOPED_TRACE(std::to_string(kib) + " KiB: " + r.err);
    EXPECT_NE(r.exit_code, 134) << "an exception the program did not catch";
    EXPECT_EQ(r.err.find("terminate called after"), std::string::npos);
    if (r.exit_code == 0) {
      succeeded = true;
      EXPECT_EQ(read_file(dir.file("McZap.bin")), lone);
    } else {
      EXPECT_EQ(read_file(dir.file("McZap.bin")), older);
      EXPECT_EQ(list_dir(dir.path()), "Default.bin Default7.bin McZap.bin quelle.bin");
    }
    if (r.err.find("   *** zu wenig Arbeitsspeicher - abgebrochen ***\n") != std::string::npos) {
      ++out_of_memory;
      EXPECT_EQ(r.exit_code, kFailed);
    }
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(out_of_memory, 0) << "no limit left the run short of memory";
}

TEST(TypedLongName, OnlyThe126KeptCharactersNameTheSource) {
  const ChainCase& chain = chain_cases().front();
  TempDir dir;
  put_templates(dir.path());
  const std::string kept = kLongName + "1";  // 126 characters
  const std::string typed = kept + std::string(74, 'z');
  ASSERT_EQ(kept.size(), 126u);
  ASSERT_EQ(typed.size(), 200u);
  // A file under the whole typed name must not be the one converted.
  ASSERT_TRUE(write_file(dir.file(typed), chain.make_source()));
  const RunResult r = run_brovik(dir.path(), chain.menu_answers + typed + "\n");
  EXPECT_EQ(r.exit_code, kFailed);
  EXPECT_EQ(status_values(r.out), first_then_missing(chain, kInputMissing));
  EXPECT_FALSE(file_exists(dir.file(chain.target)));
}

std::string chain_name(const testing::TestParamInfo<ChainCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Chains, HostileChain, testing::ValuesIn(chain_cases()), chain_name);
INSTANTIATE_TEST_SUITE_P(Chains, HostileTempFiles, testing::ValuesIn(temp_file_chain_cases()), chain_name);
INSTANTIATE_TEST_SUITE_P(Chains, RandomSource, testing::Combine(testing::ValuesIn(chain_cases()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ChainCase, bool>>& param_info) {
                           return std::get<0>(param_info.param).name +
                                  (std::get<1>(param_info.param) ? "WithHeader" : "Raw");
                         });
INSTANTIATE_TEST_SUITE_P(Chains, TypedNames,
                         testing::Combine(testing::ValuesIn(chain_cases()), testing::ValuesIn(kTypedNames)),
                         [](const testing::TestParamInfo<std::tuple<ChainCase, TypedName>>& param_info) {
                           return std::get<0>(param_info.param).name + std::get<1>(param_info.param).label;
                         });

}  // namespace
}  // namespace brovik::test
