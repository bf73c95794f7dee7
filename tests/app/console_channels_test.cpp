// SPDX-License-Identifier: GPL-3.0-or-later
// The program's standard streams as scripts use them: long or unfinished
// typed lines, an output that is closed early, and names from files on an
// 8-bit output.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "imagekit/dbox_list.h"
#include "imagekit/image_file.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::Bytes;
using imagekit::DboxList;
using imagekit::DboxService;
using imagekit::read_file;
using imagekit::write_file;

// A dbox list of n TV services named "Sender <k>".
Bytes tv_list(int n) {
  DboxList list;
  for (int k = 1; k <= n; ++k) {
    DboxService s;
    s.type = 1;
    s.name = "Sender " + std::to_string(k);
    list.add(s);
  }
  return list.bytes();
}

TEST(ConsoleChannels, AHundredMegabyteNameIsCutTo126CharactersAndTheRunGoesOn) {
  TempDir dir;
  const std::string name(100 * 1024 * 1024, 'A');
  const RunResult r = run_brovik(dir.path(), "6\n2\n" + name + "\n");
  // The reason line names the 126 characters kept, wrapped after 80 columns.
  EXPECT_EQ(r.out, menus(6) + "   dbox - DVB? " + "   *** diese File liegt nicht im Arbeitsverzeichnis ***\n" +
                       "   \"" + std::string(76, 'A') + "\n" + std::string(50, 'A') + "\": gibt es nicht\n" +
                       "\n   TV:      0\n   Radio:    0\n   NVOD:       0\n   Service: 0\n\n" + kEnd);
  EXPECT_EQ(list_dir(dir.path()), "");
}

TEST(ConsoleChannels, ALastTypedLineWithoutALineEndIsTheName) {
  TempDir dir;
  write_file(dir.file("list.dvb"), tv_list(2));
  const RunResult r = run_brovik(dir.path(), "6\n2\nlist.dvb");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("    Sender 2, 0, 0, 0, 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(dir.file("tmp.dvb")).size(), 16u + 2 * 32u);
}

TEST(ConsoleChannels, AServiceNameWithC1BytesReachesAPlainLocaleOutputAsQuestionMarks) {
  TempDir dir;
  DboxList list;
  DboxService s;
  s.name = "Bad\x9B" "2J\x85";
  list.add(s);
  write_file(dir.file("list.dvb"), list.bytes());
  const RunResult r = run_brovik(dir.path(), "6\n2\nlist.dvb\n");
  EXPECT_NE(r.out.find("    Bad?2J?, 0, 0, 0, 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x9B'), std::string::npos);
}

TEST(ConsoleChannels, TheLocaleATestSetsWinsOverTheRunnersDefault) {
  TempDir dir;
  const RunResult r = run_brovik(dir.path(), "1\n0\n", {"LC_ALL=C.UTF-8"});
  EXPECT_NE(r.out.find(" Quell Format w\xC3\xA4hlen:\n"), std::string::npos) << r.out;
  EXPECT_FALSE(r.timed_out);
}

// A locale that is named but not installed here (xx_YY never is; de_DE may
// be, and then gives UTF-8 as well): its name tells the character set.
TEST(ConsoleChannels, ALocaleNamedButNotInstalledGivesTheCharacterSetOfItsName) {
  const struct {
    std::vector<std::string> env;
    bool utf8;
  } cases[] = {
      {{"LC_ALL=", "LANG=de_DE.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=xx_YY.utf8", "LANG=C"}, true},
      {{"LC_ALL=xx_YY.ISO-8859-1", "LANG=xx_YY.UTF-8"}, false},
  };
  DboxList list;
  DboxService s;
  s.name = "S\xFC" "d\x9B" "2J";
  list.add(s);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.back());
    TempDir dir;
    write_file(dir.file("list.dvb"), list.bytes());
    const RunResult r = run_brovik(dir.path(), "6\n2\nlist.dvb\n", c.env);
    EXPECT_EQ(r.exit_code, 0);
    if (c.utf8) {
      EXPECT_NE(r.out.find(" Quell Format w\xC3\xA4hlen:\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("    S\xC3\xBC" "d\xE2\x80\xBA" "2J, 0, 0, 0, 0\n"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find(" Quell Format w\xE4hlen:\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("    S\xFC" "d?2J, 0, 0, 0, 0\n"), std::string::npos) << r.out;
    }
  }
}

// Runs the program with its output read for `keep` bytes and then closed
// (as `| head -c keep` does); returns its exit status.
int run_with_output_closed_after(const std::string& dir, const std::string& typed, std::size_t keep) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::string bin = brovik_binary();
    char* argv[] = {bin.data(), nullptr};
    char lc[] = "LC_ALL=C";
    char* envp[] = {lc, nullptr};
    execve(bin.c_str(), argv, envp);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  const auto old = std::signal(SIGPIPE, SIG_IGN);
  if (write(in[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return -1;
  close(in[1]);
  std::size_t got = 0;
  char buf[256];
  while (got < keep) {
    const ssize_t r = read(out[0], buf, std::min(sizeof buf, keep - got));
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::signal(SIGPIPE, old);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ConsoleChannels, AnOutputClosedEarlyDoesNotCutTheConversionShort) {
  TempDir dir;
  constexpr int kServices = 20000;  // a listing far larger than a pipe holds
  write_file(dir.file("list.dvb"), tv_list(kServices));
  EXPECT_EQ(run_with_output_closed_after(dir.path(), "6\n2\nlist.dvb\n", 100), 0);
  const Bytes dvb = read_file(dir.file("tmp.dvb"));
  ASSERT_EQ(dvb.size(), 16u + 32u * kServices);
  EXPECT_EQ(std::string(dvb.end() - 32 + 3, dvb.end() - 32 + 15), "Sender 20000");
  EXPECT_EQ(list_dir(dir.path()), "list.dvb tmp.dvb") << "no temporary name left";
}

}  // namespace
}  // namespace brovik::test
