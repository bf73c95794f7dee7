// SPDX-License-Identifier: GPL-3.0-or-later
// Private work files and honest templates, through the built program as an
// unprivileged user with umask 022: the work files and a target's temporary
// file are the owner's alone while the chain runs, a new target gets the
// source's bits less the umask (as cp gives a copy), an existing target
// keeps its bits; a template the user may not read fails its stage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostile/hostile_run.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::read_file;
using imagekit::write_file;

mode_t bits_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Gives the file to the user the program runs as, with the bits.
void own(const std::string& path, mode_t bits) {
  ASSERT_EQ(chown(path.c_str(), unprivileged_uid(), unprivileged_gid()), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), bits), 0) << path;
}

class Umask022 : public testing::Test {
 protected:
  void SetUp() override { before_ = umask(022); }
  void TearDown() override { umask(before_); }
  mode_t before_ = 0;
};

struct Seen {
  RunResult run;
  std::map<std::string, mode_t> bits;  // of the files in the folder while the target was written
};

std::vector<std::string> split(const std::string& words) {
  std::vector<std::string> parts;
  std::istringstream in(words);
  for (std::string w; in >> w;) parts.push_back(w);
  return parts;
}

// Runs PID-bin to McZap.bin as the unprivileged user in `dir` (open to
// that user); the first write to the target's temporary file waits while
// the test looks at the bits of every file in the folder.
bool run_and_look(const TempDir& dir, Seen& seen, std::string& why) {
  TempDir outside;
  chmod(outside.path().c_str(), 0777);
  const std::string mark = outside.file("waiting");
  const std::string resume = outside.file("go on");
  return as_unprivileged(
      [&] {
        Disturbance d;
        d.binary = slow_brovik_binary();
        std::thread run([&] {
          seen.run = run_disturbed(dir.path(), "2\n3\nquelle.bin\n",
                                   {"BROVIK_SLOW_FILE=McZap.bin", "BROVIK_SLOW_MARK=" + mark,
                                    "BROVIK_SLOW_RESUME=" + resume, "BROVIK_SLOW_WAIT_MS=10000"},
                                   d);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (access(mark.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (const std::string& name : split(list_dir(dir.path()))) seen.bits[name] = bits_of(dir.file(name));
        write_file(resume, {});
        run.join();
      },
      why);
}

TEST_F(Umask022, WorkFilesAreTheOwnersAloneAndANewTargetHasTheSourcesBitsLessTheUmask) {
  for (const mode_t source_bits : {0600, 0644}) {
    SCOPED_TRACE("source " + std::to_string(source_bits));
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    write_file(dir.file("quelle.bin"), imagekit::stress_pid_image(40, 12));
    write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
    own(dir.file("quelle.bin"), source_bits);
    own(dir.file("Default.bin"), 0644);
    std::string why;
    Seen seen;
    ASSERT_TRUE(run_and_look(dir, seen, why)) << why;
    EXPECT_EQ(seen.run.exit_code, 0) << seen.run.out;
    // While the target is written: tmp.bin, bin.tmp and its temporary file.
    int temporary = 0;
    for (const auto& [name, bits] : seen.bits) {
      if (name == "quelle.bin" || name == "Default.bin") continue;
      EXPECT_EQ(bits, 0600u) << name;
      temporary += name.rfind("McZap.bin.", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(seen.bits.count("tmp.bin"), 1u);
    EXPECT_EQ(seen.bits.count("bin.tmp"), 1u);
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(bits_of(dir.file("McZap.bin")), source_bits);
    EXPECT_EQ(list_dir(dir.path()), "Default.bin McZap.bin quelle.bin");
  }
}

TEST_F(Umask022, AnExistingTargetKeepsItsBits) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  write_file(dir.file("quelle.bin"), imagekit::stress_pid_image(40, 12));
  write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
  write_file(dir.file("McZap.bin"), {'a', 'l', 't'});
  own(dir.file("quelle.bin"), 0600);
  own(dir.file("Default.bin"), 0644);
  own(dir.file("McZap.bin"), 0640);
  RunResult r;
  std::string why;
  ASSERT_TRUE(run_unprivileged_in_writable_folder(dir.path(), "2\n3\nquelle.bin\n", r, why)) << why;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(read_file(dir.file("McZap.bin")), (imagekit::Bytes{'a', 'l', 't'}));
  EXPECT_EQ(bits_of(dir.file("McZap.bin")), 0640u);
}

// A template the user may not read is not missing: its stage fails with
// the template's line, exit 1, and an older target stays as it was.
TEST_F(Umask022, ATemplateTheUserMayNotReadFailsItsStage) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user than the template's owner";
  struct Case {
    const char* typed;
    const char* template_name;
    const char* target;
    imagekit::Bytes source;
  };
  const Case cases[] = {
      {"2\n3\nquelle.bin\n", "Default.bin", "McZap.bin", imagekit::stress_pid_image(40, 12)},
      {"1\n14\nquelle.bin\n", "Default7.bin", "MAX_71.bin", imagekit::stress_otv_image(40, 12)},
  };
  const imagekit::Bytes older = {'a', 'l', 't'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.template_name);
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    write_file(dir.file("quelle.bin"), c.source);
    put_templates(dir.path());
    write_file(dir.file(c.target), older);
    own(dir.file("quelle.bin"), 0644);
    own(dir.file(c.target), 0644);
    ASSERT_EQ(chmod(dir.file(c.template_name).c_str(), 0600), 0);  // root's alone
    RunResult r;
    std::string why;
    ASSERT_TRUE(run_unprivileged_in_writable_folder(dir.path(), c.typed, r, why)) << why;
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find(std::string("   *** ") + c.template_name +
                         " nicht lesbar ***\n   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(dir.file(c.target)), older);
    EXPECT_EQ(list_dir(dir.path()), std::string("Default.bin Default7.bin ") + c.target + " quelle.bin");
  }
}

}  // namespace
}  // namespace brovik::test
