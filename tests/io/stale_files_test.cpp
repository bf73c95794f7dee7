// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/stale_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "imagekit/image_file.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::write_file;
using test::list_dir;
using test::TempDir;

TEST(StaleFiles, ATemporaryNameIsTheNameBeforeAProcessIdAndAnAttemptNumber) {
  const struct {
    const char* name;
    const char* base;
    long pid;
  } cases[] = {
      {"McZap.bin.1234.tmp", "McZap.bin", 1234},
      {"McZap.bin.1234-7.tmp", "McZap.bin", 1234},
      {"a.bin.bak.2.99.tmp", "a.bin.bak.2", 99},
      {"McZap.bin.tmp", "", 0},           // no process id
      {"McZap.bin.0123.tmp", "", 0},      // not as a process id is written
      {"McZap.bin.12a.tmp", "", 0},
      {"McZap.bin.12-.tmp", "", 0},
      {"McZap.bin.12.tmp.bak", "", 0},
      {".12.tmp", "", 0},                 // no name before it
      {"McZap.bin.12345678901.tmp", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    long pid = 0;
    EXPECT_EQ(temporary_base(c.name, pid), std::string_view(c.base));
    if (*c.base != '\0') {
      EXPECT_EQ(pid, c.pid);
    }
  }
}

// Only regular files of the names the caller owns whose process is gone;
// this process's own files, a folder or a link of such a name, and
// anything else stay. A folder that cannot be listed is no failure.
TEST(StaleFiles, OnlyTheOwnNamesOfProcessesThatAreGoneAreRemoved) {
  TempDir dir;
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string gone = std::to_string(child);
  const std::string self = std::to_string(getpid());
  write_file(dir.file("McZap.bin." + gone + ".tmp"), {1});
  write_file(dir.file("McZap.bin." + self + ".tmp"), {1});
  write_file(dir.file("Other.bin." + gone + ".tmp"), {1});
  ASSERT_EQ(mkdir(dir.file("Easy.bin." + gone + ".tmp").c_str(), 0755), 0);
  ASSERT_EQ(symlink("McZap.bin", dir.file("Easy.bin." + gone + "-1.tmp").c_str()), 0);
  const auto own = [](std::string_view base) { return base == "McZap.bin" || base == "Easy.bin"; };
  {
    test::FaultyFileOps refusing(test::FileCall::list_folder, 1, EACCES);
    ScopedFileOps installed(refusing);
    remove_stale_temporaries(dir.path(), own);
    EXPECT_TRUE(refusing.fired());
  }
  EXPECT_NE(list_dir(dir.path()).find("McZap.bin." + gone + ".tmp"), std::string::npos);
  remove_stale_temporaries(dir.path(), own);
  EXPECT_EQ(list_dir(dir.path()), "Easy.bin." + gone + "-1.tmp Easy.bin." + gone + ".tmp McZap.bin." + self +
                                      ".tmp Other.bin." + gone + ".tmp");
}

}  // namespace
}  // namespace brovik
