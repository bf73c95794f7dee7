// SPDX-License-Identifier: GPL-3.0-or-later
// The three laws of the edit model on the sample files, on every file the
// conversions write from them, and on random valid files of every format
// and form (fuzz/edit_laws.h has the laws; the fuzz target runs the same
// on inputs of its own).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/model.h"
#include "fuzz/edit_laws.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "inspect/check_file.h"
#include "inspect/service_format.h"
#include "samples/sample_folder.h"
#include "samples/sample_images.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using edit::Model;
using edit::Status;
using imagekit::Bytes;
using imagekit::read_file;

// Puts the edit model through laws::exercise on generated files, on two full-size stress images,
// and on the samples with the files converted from them. random_bytes turns a seed into a fixed
// byte string, and a ByteSource hands it on, so a failing seed can be run again. exercise returns
// a text that is empty when no law broke. The WrittenFiles fixture first runs the real program to
// collect its files; its test then saves edits and lets the program's own check and list commands
// judge them.
Bytes random_bytes(unsigned seed, std::size_t n) {
  std::mt19937 random(seed);
  Bytes b(n);
  // The standard fixes the sequence mt19937 gives for a seed, so the same seed means the same
  // bytes on every platform. The cast keeps the low eight bits.
  for (std::uint8_t& x : b) x = static_cast<std::uint8_t>(random());
  return b;
}

// Takes the format from the file on disk, not from the generator, so the two can be held against
// each other. The result may be empty and has to be tested or compared before use.
std::optional<ServiceFormat> format_of(const std::string& path) {
  const inspect::FileCheck check = inspect::check_file(path);
  return inspect::service_format(check.what);
}

TEST(RandomFiles, KeepTheLawsUnderRandomOperations) {
  TempDir dir;
  // Indexed by the enum value of the format, so those values have to stay below 8.
  std::size_t by_format[8] = {};
  for (unsigned seed = 1; seed <= 700; ++seed) {
    const Bytes input = random_bytes(seed, 6000);
    // The same source goes to random_file and then to exercise, so one seed settles both the file
    // and the operations on it.
    laws::ByteSource source(input);
    const laws::RandomFile file = laws::random_file(source);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ++by_format[static_cast<std::size_t>(file.format)];
    if (seed <= 60) {
      // The file is what it was made to be, and in order.
      const std::string path = dir.file(std::string("f").append(std::to_string(seed)));
      ASSERT_TRUE(imagekit::write_file(path, file.bytes));
      ASSERT_EQ(format_of(path), file.format);
      ASSERT_TRUE(inspect::check_file(path).fine());
    }
    ASSERT_EQ(laws::exercise(file.format, file.bytes, source), "");
  }
  // Guards against a generator that neglects a format: without enough files of each editable one,
  // the laws would seem to hold for a format hardly tried.
  for (const ServiceFormat f : laws::kEditable) EXPECT_GT(by_format[static_cast<std::size_t>(f)], 50u);
}

TEST(FullFiles, KeepTheLawsWithTwoThousandServices) {
  for (const Bytes& file : {imagekit::stress_otv_image(), imagekit::stress_pid_image()}) {
    // Size tells the two images apart: 115420 bytes is the standard OTV layout, and the other one
    // is the PID image.
    const ServiceFormat format = file.size() == 115420 ? ServiceFormat::otv_standard : ServiceFormat::pid;
    for (unsigned seed = 1; seed <= 4; ++seed) {
      const Bytes input = random_bytes(seed, 4000);
      laws::ByteSource source(input);
      EXPECT_EQ(laws::exercise(format, file, source, 30), "") << seed;
    }
  }
}

// The samples and every file the conversions write from them.
class WrittenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(samples.error(), "");
    files = {samples::kSampleOtvName, samples::kSamplePidName, samples::kSampleDboxName};
    const auto convert = [this](const std::vector<std::string>& args, const std::string& tag) {
      // A folder for each run, because several targets write the same file name. The folders are
      // held by pointer, so this reference stays good when the vector grows.
      TempDir& d = *folders.emplace_back(std::make_unique<TempDir>());
      for (const char* name : {"Default.bin", "Default7.bin", samples::kSampleOtvName, samples::kSamplePidName,
                               samples::kSampleDboxName})
        imagekit::write_file(d.file(name), read_file(samples.file(name)));
      const RunResult r = run_brovik_args(d.path(), args);
      // Inside the lambda a failed ASSERT leaves only the lambda, and the remaining conversions
      // still run. The failure counts as fatal all the same, so the test body is skipped after
      // SetUp.
      ASSERT_EQ(r.exit_code, 0) << tag << "\n" << r.out;
      for (const std::string& name : split(list_dir(d.path()))) {
        // Passes over the inputs copied in above, so that only what the run wrote is collected.
        if (name.rfind("Beispiel_", 0) == 0 || name.rfind("Default", 0) == 0) continue;
        // The tag keeps equal names apart: PID targets 4 and 8 both write Matrix69.bin, stored as
        // pid4_Matrix69.bin and pid8_Matrix69.bin.
        imagekit::write_file(samples.file(tag + "_" + name), read_file(d.file(name)));
        files.push_back(tag + "_" + name);
      }
    };
    for (int t = 1; t <= 14; ++t)
      convert({"convert", "--nach", std::to_string(t), samples::kSampleOtvName}, "otv" + std::to_string(t));
    for (int t = 2; t <= 13; ++t)
      convert({"convert", "--nach", std::to_string(t), samples::kSamplePidName}, "pid" + std::to_string(t));
    convert({"convert", "--von", "fakeonid", "--nach", "2", samples::kSampleOtvName}, "fake");
  }
  // Cuts the listing at single spaces, "a b" into "a" and "b", so a file name with a space would
  // fall apart. An empty text gives one empty name.
  static std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= s.size()) {
      const std::size_t end = s.find(' ', at);
      out.push_back(s.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }

  SampleFolder samples;
  std::vector<std::unique_ptr<TempDir>> folders;
  std::vector<std::string> files;
};

TEST_F(WrittenFiles, OpenEditableSaveAsTheyWereAndAfterAnEditCheckInOrder) {
  // 3 samples, 14 OTV targets, 12 PID targets (2 to 13) and the fakeonid run, 30 in all. A
  // conversion that writes no file, or one too many, shows up here.
  ASSERT_EQ(files.size(), 3u + 14u + 12u + 1u);
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::string path = samples.file(name);
    const Bytes opened = read_file(path);
    std::string why;
    const std::unique_ptr<Model> m = Model::open(path, why);
    ASSERT_NE(m, nullptr) << why;
    ASSERT_EQ(m->snapshot().read_only, "");
    // Law 1: saved without an edit, the file is the opened bytes.
    ASSERT_EQ(m->save(m->revision()).status, Status::ok);
    ASSERT_EQ(read_file(path), opened);
    ASSERT_EQ(read_file(path + ".bak"), opened);
    // Laws 2 and 3 under random operations.
    const std::optional<ServiceFormat> format = format_of(path);
    ASSERT_TRUE(format);
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const Bytes input = random_bytes(seed, 3000);
      laws::ByteSource source(input);
      ASSERT_EQ(laws::exercise(*format, opened, source), "") << seed;
    }
    // An edit saved: brovik check calls it in order, brovik list shows the new order.
    if (m->snapshot().places_locked) {
      ASSERT_EQ(m->unlock_places(m->revision()).status, Status::ok);
    }
    // Taken before the edits, so that the ids and the old names are still at hand for the edits
    // and for the look at the listing afterwards.
    const edit::Snapshot s = m->snapshot();
    const std::uint32_t last_tv[] = {s.tv.back().id};
    ASSERT_EQ(m->move(m->revision(), last_tv, 1).status, Status::ok);
    ASSERT_EQ(m->remove(m->revision(), std::vector<std::uint32_t>{s.radio.front().id}).status, Status::ok);
    // The id still means the former first TV service, although the move has just put another one
    // before it.
    ASSERT_EQ(m->rename(m->revision(), s.tv.front().id, "Neu \xC3\xBC").status, Status::ok);
    const edit::Result saved = m->save(m->revision());
    ASSERT_EQ(saved.status, Status::ok) << saved.message;
    EXPECT_TRUE(saved.check_fine);
    EXPECT_EQ(laws::breach(*format, opened, read_file(path)), "");
    const RunResult check = run_brovik_args(samples.path(), {"check", name});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    const RunResult list = run_brovik_args(samples.path(), {"list", "--csv", name});
    ASSERT_EQ(list.exit_code, 0);
    EXPECT_NE(list.out.find("," + s.tv.back().name + ","), std::string::npos);
    // The commas make the search match a whole CSV field, so a longer name containing this one
    // does not count.
    EXPECT_EQ(list.out.find("," + s.radio.front().name + ","), std::string::npos) << "deleted";
    EXPECT_NE(list.out.find(",Neu \xC3\xBC,"), std::string::npos);
    // This was the second save. The .bak must still hold the bytes from the opening, not those of
    // the save in between.
    EXPECT_EQ(read_file(path + ".bak"), opened);
  }
}

}  // namespace
}  // namespace brovik::test
