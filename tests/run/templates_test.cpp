// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/templates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imagekit/image_file.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using test::ScopedCwd;
using test::TempDir;

TEST(Templates, TheFileInTheWorkingFolderWins) {
  TempDir dir;
  ASSERT_TRUE(imagekit::write_file(dir.file("Default.bin"), imagekit::Bytes(10, 1)));
  ScopedCwd cwd(dir.path());
  const TemplateFile t = find_template("Default.bin");
  EXPECT_EQ(t.path, "Default.bin");
  EXPECT_FALSE(t.installed);
}

// What has the name in the working folder is taken, also when it is a
// folder or a FIFO: it cannot be read, and is not passed over for the
// installed one. (The test program has no installation beside it, so a
// name that is not in the folder is not found at all.)
TEST(Templates, AFolderOrAFifoOfTheNameIsUnreadableNotMissing) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("Default.bin").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.file("Default7.bin").c_str(), 0644), 0);
  ScopedCwd cwd(dir.path());
  for (const char* name : {"Default.bin", "Default7.bin"}) {
    const TemplateFile t = find_template(name);
    EXPECT_EQ(t.path, name);
    EXPECT_TRUE(t.unreadable) << name;
  }
  EXPECT_EQ(find_template("Missing.bin").path, "");
  EXPECT_FALSE(find_template("Missing.bin").unreadable);
}

TEST(Templates, TheInstalledFolderLiesBesideTheProgramsFolder) {
  const std::string folder = installed_template_folder();
  ASSERT_GE(folder.size(), 16u);
  EXPECT_EQ(folder.substr(folder.size() - 16), "/../share/brovik");
}

}  // namespace
}  // namespace brovik
