// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of Brovik installed with `cmake --install` into a fresh prefix
// finds its own "Default.bin" in share/brovik beside its bin folder, says
// so, and still gives way to a template in the working folder; moved
// elsewhere, `brovik edit` starts the editor's program of its new place.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <regex>
#include <string>

#if BROVIK_EDITOR
#include "editor/editor_run.h"
#endif
#include "imagekit/image_file.h"
#include "samples/channel_table.h"
#include "samples/sample_images.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

namespace fs = std::filesystem;
using imagekit::Bytes;

// The satellite table of an OTV-bin image in the standard layout: 1,312
// bytes from offset 98,352.
constexpr std::size_t kSatelliteTable = 98352;
constexpr std::size_t kSatelliteTableSize = 1312;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the window shows at the end: the output after its last clear.
std::string final_screen(const std::string& out) {
  const std::size_t clear = out.rfind('\x0c');
  return clear == std::string::npos ? out : out.substr(clear + 1);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

Bytes satellite_table_of(const Bytes& image) {
  if (image.size() < kSatelliteTable + kSatelliteTableSize) return {};
  return Bytes(image.begin() + kSatelliteTable, image.begin() + kSatelliteTable + kSatelliteTableSize);
}

class InstalledCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult install =
        run_program(BROVIK_CMAKE_COMMAND, root_.path(), {"--install", BROVIK_BUILD_DIR, "--prefix", prefix()});
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
    const samples::ParseResult parsed = samples::load_channel_table(BROVIK_CHANNEL_TABLE);
    ASSERT_EQ(parsed.error, "");
    table_ = parsed.table;
    ASSERT_TRUE(fs::create_directory(work()));
    ASSERT_TRUE(imagekit::write_file(work() + "/" + samples::kSamplePidName, samples::pid_sample(table_).bytes()));
  }

  std::string prefix() const { return root_.file("prefix"); }
  std::string work() const { return root_.file("work"); }
  // The installed template's path as the file system holds it.
  static std::string installed_template(const std::string& prefix) {
    return fs::canonical(prefix + "/share/brovik/Default.bin").string();
  }
  RunResult run_installed(const std::string& prefix, const std::string& typed) {
    return run_program(prefix + "/bin/brovik", work(), {}, {}, typed);
  }

  TempDir root_;
  samples::ChannelTable table_;
};

TEST_F(InstalledCopy, InAnEmptyFolderWithOnlyAPidFileItConvertsWithTheInstalledDefaultBinAndSaysSo) {
  const RunResult r = run_installed(prefix(), std::string("2\n3\n") + samples::kSamplePidName + "\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string path = installed_template(prefix());
  // In its place after the listing of the satellite table, where the
  // warning for a missing template stands.
  EXPECT_TRUE(contains(r.out, "     \n   Default.bin aus " + path + "\n\n   bin OK\n")) << r.out;
  // And again after the result line, as the final screen's last lines.
  EXPECT_TRUE(contains(final_screen(r.out), "\n   -> McZap.bin <-\n   Default.bin aus " + path + "\n        end"))
      << final_screen(r.out);
  EXPECT_FALSE(contains(r.out, "fehlt oder ist zu kurz"));
  const Bytes installed = imagekit::read_file(path);
  ASSERT_GE(installed.size(), kSatelliteTableSize);
  const Bytes table(installed.begin(), installed.begin() + kSatelliteTableSize);
  EXPECT_EQ(satellite_table_of(imagekit::read_file(work() + "/McZap.bin")), table);
  // Nothing was copied into the folder.
  EXPECT_EQ(list_dir(work()), std::string(samples::kSamplePidName) + " McZap.bin");

  // The same without the menus.
  fs::remove(work() + "/McZap.bin");
  const RunResult command =
      run_program(prefix() + "/bin/brovik", work(), {"convert", "--nach", "mczap", samples::kSamplePidName});
  EXPECT_EQ(command.exit_code, 0) << command.err;
  EXPECT_TRUE(contains(command.out, "     \n   Default.bin aus " + path + "\n\n   bin OK\n")) << command.out;
  // The log clears nothing: the line is still there and not repeated.
  EXPECT_EQ(count_of(command.out, "Default.bin aus "), 1u) << command.out;
  EXPECT_EQ(satellite_table_of(imagekit::read_file(work() + "/McZap.bin")), table);
}

TEST_F(InstalledCopy, AMovedInstallationFindsItsTemplateInItsNewPlace) {
  const std::string moved = root_.file("elsewhere");
  fs::rename(prefix(), moved);
  const RunResult r = run_installed(moved, std::string("2\n2\n") + samples::kSamplePidName + "\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "\n   Default.bin aus " + installed_template(moved) + "\n")) << r.out;
  EXPECT_NE(satellite_table_of(imagekit::read_file(work() + "/Matrix65.bin")), Bytes(kSatelliteTableSize, 0));
}

TEST_F(InstalledCopy, ADefaultBinInTheWorkingFolderWins) {
  const Bytes own(kSatelliteTableSize, 0x41);
  ASSERT_TRUE(imagekit::write_file(work() + "/Default.bin", own));
  const RunResult r = run_installed(prefix(), std::string("2\n3\n") + samples::kSamplePidName + "\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(contains(r.out, "Default.bin aus")) << r.out;
  EXPECT_FALSE(contains(r.out, "fehlt oder ist zu kurz"));
  EXPECT_EQ(satellite_table_of(imagekit::read_file(work() + "/McZap.bin")), own);
}

#if BROVIK_EDITOR
TEST_F(InstalledCopy, AMovedInstallationEditsWithItsOwnEditorsProgram) {
  const std::string moved = root_.file("elsewhere");
  fs::rename(prefix(), moved);
  EditorRun run(work(), {"edit", samples::kSamplePidName}, moved + "/bin/brovik");
  EXPECT_TRUE(std::regex_match(run.first_line(), std::regex(R"(   Brovik-Editor: http://127\.0\.0\.1:[0-9]+/\?t=[0-9a-f]{32} \(Strg-C beendet\))")))
      << run.first_line();
  ASSERT_NE(run.port(), 0);
  // brovik replaced itself in its process with the moved editor's program.
  char exe[PATH_MAX];
  const ssize_t n = readlink(("/proc/" + std::to_string(run.pid()) + "/exe").c_str(), exe, sizeof exe);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(exe, static_cast<std::size_t>(n)),
            fs::canonical(moved + "/" + BROVIK_INSTALL_LIBEXECDIR + "/brovik/brovik-editor").string());
  run.signal(SIGTERM);
  const EditorEnd end = run.finish();
  EXPECT_EQ(end.exit_code, 143);
  EXPECT_EQ(end.err, "");
}
#endif

// No "Default7.bin" is shipped: the v7.1 conversion warns as before. One
// that a packager puts beside "Default.bin" is found as that one is.
TEST_F(InstalledCopy, NoDefault7BinIsInstalledAndOnePutBesideDefaultBinIsFound) {
  EXPECT_FALSE(fs::exists(prefix() + "/share/brovik/Default7.bin"));
  const Bytes otv = samples::otv_sample(table_, Bytes(kSatelliteTableSize, 0)).bytes();
  ASSERT_TRUE(imagekit::write_file(work() + "/" + samples::kSampleOtvName, otv));
  const std::string typed = std::string("1\n14\n") + samples::kSampleOtvName + "\n";
  const RunResult missing = run_installed(prefix(), typed);
  EXPECT_TRUE(contains(missing.out, "\n   *** Default7.bin fehlt oder ist zu kurz ***\n")) << missing.out;
  EXPECT_FALSE(contains(missing.out, "Default7.bin aus"));

  // 11,114 bytes of settings that land at offset 76,016 of the v7.1 image.
  Bytes settings(11114);
  for (std::size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<std::uint8_t>(i % 251 + 1);
  ASSERT_TRUE(imagekit::write_file(prefix() + "/share/brovik/Default7.bin", settings));
  const RunResult found = run_installed(prefix(), typed);
  const std::string path = fs::canonical(prefix() + "/share/brovik/Default7.bin").string();
  EXPECT_TRUE(contains(found.out, "\n   Default7.bin aus " + path + "\n  Struktur fertig, tmp.bin\n")) << found.out;
  EXPECT_TRUE(contains(final_screen(found.out), "\n   -> Max_71.bin <-\n   Default7.bin aus " + path + "\n\n"))
      << final_screen(found.out);
  EXPECT_FALSE(contains(found.out, "fehlt oder ist zu kurz"));
  const Bytes max71 = imagekit::read_file(work() + "/MAX_71.bin");
  ASSERT_EQ(max71.size(), 87162u);
  EXPECT_EQ(Bytes(max71.begin() + 76016, max71.begin() + 76016 + 11114), settings);
}

}  // namespace
}  // namespace brovik::test
