// SPDX-License-Identifier: GPL-3.0-or-later
// The sample writer as the demo target runs it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using imagekit::Bytes;
using imagekit::read_file;

// Runs the writer with the given arguments; its standard error goes to `err`.
int run_writer(const std::string& args, const std::string& err) {
  // Only the binary and the error path are quoted here; `args` is pasted as it stands, so callers
  // wrap each argument with quoted().
  const std::string command = std::string("'") + BROVIK_SAMPLES_BINARY + "' " + args + " >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code. When the shell did not exit normally the
  // result is -1, which matches neither of the codes expected below (0 and 1).
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Adds the quotes but escapes nothing, so a path that itself contains a single quote would split
// the command.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(SampleWriter, WritesTheThreeSamplesAndAZeroStandInForDefault7) {
  TempDir dir;
  const Bytes satellites = default_bin_for_tests();
  ASSERT_FALSE(satellites.empty());
  ASSERT_TRUE(imagekit::write_file(dir.file("Default.bin"), satellites));
  const std::string out = dir.file("demo");
  ASSERT_EQ(run_writer(quoted(BROVIK_CHANNEL_TABLE) + " " + quoted(out) + " " + quoted(dir.file("Default.bin")),
                       dir.file("err")),
            0);
  // The expected bytes are built in this process from the same channel table and satellites, so
  // the test checks the written files against the sample functions, not against stored images.
  const samples::ParseResult parsed = samples::load_channel_table(BROVIK_CHANNEL_TABLE);
  ASSERT_EQ(parsed.error, "");
  // The whole listing is compared as one string, so an extra file left in the folder fails the
  // test too.
  EXPECT_EQ(list_dir(out), "Beispiel_OTV.bin Beispiel_PID.bin Beispiel_dbox.dvb Default7.bin");
  EXPECT_EQ(read_file(out + "/Beispiel_OTV.bin"), samples::otv_sample(parsed.table, satellites).bytes());
  EXPECT_EQ(read_file(out + "/Beispiel_PID.bin"), samples::pid_sample(parsed.table).bytes());
  EXPECT_EQ(read_file(out + "/Beispiel_dbox.dvb"), samples::dbox_sample(parsed.table).bytes());
  EXPECT_EQ(read_file(out + "/Default7.bin"), Bytes(11114, 0));
}

TEST(SampleWriter, KeepsADefault7BinThatIsAlreadyInTheFolder) {
  TempDir dir;
  const Bytes own(11114, 0x5A);
  ASSERT_TRUE(imagekit::write_file(dir.file("Default7.bin"), own));
  ASSERT_EQ(run_writer(quoted(BROVIK_CHANNEL_TABLE) + " " + quoted(dir.path()), dir.file("err")), 0);
  EXPECT_EQ(read_file(dir.file("Default7.bin")), own);
  // Without a "Default.bin" the satellite table of the OTV sample is zero.
  const Bytes otv = read_file(dir.file("Beispiel_OTV.bin"));
  // Must stop the test on a wrong size: the iterators below reach offset 98352 + 1312 = 99664,
  // which has to lie inside the image.
  ASSERT_EQ(otv.size(), 115420u);
  EXPECT_EQ(Bytes(otv.begin() + 98352, otv.begin() + 98352 + 1312), Bytes(1312, 0));
}

TEST(SampleWriter, NamesTheFaultyLineOfATableAndWritesNothing) {
  TempDir dir;
  // Two lines, "sat astra" and "tp 1"; the message is expected for the second, which ends after
  // its number.
  ASSERT_TRUE(imagekit::write_file(dir.file("table.txt"), {'s', 'a', 't', ' ', 'a', 's', 't', 'r', 'a', '\n',
                                                           't', 'p', ' ', '1', '\n'}));
  const std::string out = dir.file("out");
  EXPECT_EQ(run_writer(quoted(dir.file("table.txt")) + " " + quoted(out), dir.file("err")), 1);
  const Bytes err = read_file(dir.file("err"));
  EXPECT_NE(std::string(err.begin(), err.end()).find("line 2: polarisation H or V expected"), std::string::npos);
  // The output folder must not even be created when the table is faulty.
  EXPECT_FALSE(file_exists(out));
}

TEST(SampleWriter, RefusesAMissingDefaultBin) {
  TempDir dir;
  EXPECT_EQ(run_writer(quoted(BROVIK_CHANNEL_TABLE) + " " + quoted(dir.file("out")) + " " +
                           quoted(dir.file("missing.bin")),
                       dir.file("err")),
            1);
  EXPECT_FALSE(file_exists(dir.file("out")));
}

}  // namespace
}  // namespace brovik::test
