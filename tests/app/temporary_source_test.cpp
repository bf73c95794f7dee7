// SPDX-License-Identifier: GPL-3.0-or-later
// A source typed as one of the temporary file names must survive the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "imagekit/image_file.h"
#include "support/run_brovik.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::kEnd;
using test::menus;
using test::run_brovik;
using test::TempDir;

// Each case answers the source, target and file prompts of the real program in a folder of its
// own. The name is typed plainly, with a leading "./" and through a symbolic link, so a plain
// comparison of the typed text with the temporary names would not pass.
TEST(TemporarySource, EveryChainThatUsesTheTemporaryFilesRefusesThemAsSourceAndKeepsThem) {
  struct Case {
    int source;
    const char* target;
    const char* prompt;
    const char* typed;
    const char* temp;
  } cases[] = {
      {1, "1", "   Matrix/McZap - bin? ", "tmp.bin", "tmp.bin"},
      {2, "3", "   Easy - bin? ", "./tmp.bin", "tmp.bin"},
      {1, "2", "   Matrix/McZap/JSTV/Action - bin? ", "bin.tmp", "bin.tmp"},
      {3, "5", "   Matrix/McZap/JSTV - bin? ", "tmp.bin", "tmp.bin"},
      {6, "14", "   OTV-BIN (alt) - bin? ", "link.bin", "bin.tmp"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const Bytes mine(5000, 0x5A);
    write_file(dir.file(c.temp), mine);
    // The link is made in every case, though only the last one types it, so the folder check below
    // can always expect exactly two names.
    ASSERT_EQ(symlink(c.temp, dir.file("link.bin").c_str()), 0);
    const auto r = run_brovik(dir.path(), std::to_string(c.source) + "\n" + c.target + "\n" + c.typed + "\n");
    EXPECT_EQ(r.exit_code, 1) << "the chain ran and refused its source";
    // The message names the temporary file, not what was typed: "./tmp.bin" is reported as
    // "tmp.bin".
    EXPECT_EQ(r.out, menus(c.source) + c.prompt + "   *** " + c.temp +
                         " ist eine Temp-File von Brovik - bitte umbenennen ***\n" + kEnd)
        << c.typed;
    EXPECT_EQ(read_file(dir.file(c.temp)), mine) << c.typed;
    const std::string temp = c.temp;
    // Names are expected in sorted order: "bin.tmp" comes before "link.bin", "tmp.bin" after it.
    EXPECT_EQ(test::list_dir(dir.path()), temp < "link.bin" ? temp + " link.bin" : "link.bin " + temp) << c.typed;
  }
}

}  // namespace
}  // namespace brovik
