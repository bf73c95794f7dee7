// SPDX-License-Identifier: GPL-3.0-or-later
// Every stage function meets the same failures the same way: a missing
// input, an output that cannot be created, an output that is the input
// itself, a write that fails and a read that fails. Each row runs one stage
// on a valid input in a fresh folder that holds the templates too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <tuple>

#include "doubles/recording_console.h"
#include "convert/dbox_to_otv/dbox_export.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_pid/easy_extraction.h"
#include "convert/otv_to_pid/easy_full_size.h"
#include "convert/otv_to_v71/max71_structure.h"
#include "convert/pid_to_otv/build_otv_from_pid.h"
#include "run/format_check_stages.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "io/file_ops.h"
#include "run/chain.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::FaultyFileOps;
using test::file_exists;
using test::FileCall;
using test::list_dir;
using test::ScopedCwd;
using test::TempDir;

// Runs every stage of a table against every failure of a list and checks the returned status and
// the files left behind. SetUp fills a fresh folder with templates and a valid input, run() builds
// the RunState the stage expects and calls it there, and the test body provokes the failure.
// Failures come either from the names passed in or from faulty file operations installed around
// the call. After each failure the input must still hold its old bytes, and no incomplete output
// may remain.
Bytes otv_image() { return imagekit::stress_otv_image(40, 12); }
Bytes pid_image() { return imagekit::stress_pid_image(40, 12); }
Bytes dbox_list() { return imagekit::stress_dbox_list(40); }
// A tmp.bin as the v7.1 check stages find it: 87,162 bytes.
Bytes v71_image() {
  // The bytes rise by 5 from 1 and wrap at 256: index 50 gives 251, index 51 gives 0. Neighbours
  // differ, so the image is not uniform.
  Bytes b(87162);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 5 + 1);
  return b;
}

// The input is a function, not an image, so SetUp builds the bytes for the one row under test.
struct StageRow {
  const char* name;
  Stage stage;
  Bytes (*input)();
  std::uint8_t source_format;  // the menu answers whose selections the stage runs with
  std::uint8_t typed_target;
};

// The two numbers of a row must fit a chain that run() can find, or the stage runs without a
// target.
const StageRow kStages[] = {
    {"BuildOtvFromPid", build_otv_from_pid, pid_image, 2, 3},
    {"OtvWordCheck", otv_word_check(otv::Form::standard), otv_image, 2, 3},
    {"OtvByteSum", otv_byte_sum(otv::Form::standard), otv_image, 2, 3},
    {"OtvByteCheck", otv_byte_check(otv::Form::standard), otv_image, 2, 3},
    {"ExtractOtvForEasy", extract_otv_for_easy, otv_image, 1, 1},
    {"CopyWithTransponderCount", copy_with_transponder_count, pid_image, 1, 1},
    {"EasyWordCheck", easy_word_check, pid_image, 1, 1},
    {"EasyByteSum", easy_byte_sum, pid_image, 1, 1},
    {"EasyByteCheck", easy_byte_check, pid_image, 1, 1},
    {"RetargetOtvImage", retarget_otv_image, otv_image, 1, 3},
    {"RetargetWithFakeOnids", retarget_with_fake_onids, otv_image, 3, 3},
    {"BuildMax71Structure", build_max71_structure, otv_image, 1, 14},
    {"Max71WordCheck", max71_word_check, v71_image, 1, 14},
    {"Max71ByteSum", max71_byte_sum, v71_image, 1, 14},
    {"Max71ByteCheck", max71_byte_check, v71_image, 1, 14},
    {"ExportDboxServices", export_dbox_services, dbox_list, 6, 2},
};

// GoogleTest finds this through the namespace of StageRow and prints the stage name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StageRow& row, std::ostream* os) { *os << row.name; }

// A new value needs a case in the test body, a name in name_of and an entry in the testing::Values
// list at the end; without that entry it is not run.
enum class Failure { input_missing, output_not_creatable, output_is_input, write_fails, read_fails, input_shrinks };

// The result becomes part of a test name, where GoogleTest accepts letters, digits and
// underscores. The question mark is reached just for a value outside the enum.
const char* name_of(Failure f) {
  switch (f) {
    case Failure::input_missing: return "InputMissing";
    case Failure::output_not_creatable: return "OutputCannotBeCreated";
    case Failure::output_is_input: return "OutputIsTheInput";
    case Failure::write_fails: return "WriteFails";
    case Failure::read_fails: return "ReadFails";
    case Failure::input_shrinks: return "InputShrinksWhileRead";
  }
  return "?";
}

void PrintTo(Failure f, std::ostream* os) { *os << name_of(f); }

class EveryStage : public testing::TestWithParam<std::tuple<StageRow, Failure>> {
 protected:
  // This runs before a test installs faulty operations, so the folder is complete when the failure
  // comes. The bytes in input_ are kept for the comparison at the end of the test.
  void SetUp() override {
    imagekit::write_file(dir_.file("Default.bin"), imagekit::stress_default_bin());
    imagekit::write_file(dir_.file("Default7.bin"), imagekit::stress_default7_bin());
    input_ = std::get<0>(GetParam()).input();
    imagekit::write_file(dir_.file("in.bin"), input_);
  }

  StageStatus run(const std::string& input, const std::string& output) {
    const StageRow& row = std::get<0>(GetParam());
    // Some cases run the stage two or three times, and a fresh state keeps one call from affecting
    // the next.
    RunState run;
    run.source_format = row.source_format;
    run.target_row = row.typed_target;
    // The OTV stages read the target, as their chains take it: the chain
    // that runs for the answers.
    for (const ChainSource& c : kChainSources) {
      // The first chain that has a target in this row and accepts the source wins. For
      // ExportDboxServices that is a chain with a target in row 2 that takes any source or source
      // 6.
      if (target_of(run.target_row, c.chain).taken && (c.any_source || c.source == run.source_format)) {
        take_target(run, c.chain);
        break;
      }
    }
    // The stage gets relative names, which is why the read failure below can be compared with
    // plain "in.bin".
    ScopedCwd cwd(dir_.path());
    return call_stage(run, console_, row.stage, input, output);
  }

  TempDir dir_;
  Bytes input_;
  RecordingConsole console_;
};

TEST_P(EveryStage, MeetsTheFailureWithItsStatusAndLeavesNoIncompleteOutput) {
  const Failure failure = std::get<1>(GetParam());
  // The listing is taken before the stage runs, so a stray file under any name would show as a
  // difference.
  const std::string before = list_dir(dir_.path());
  switch (failure) {
    case Failure::input_missing: {
      // An older file of the output's name stays as it was; nothing is created.
      imagekit::write_file(dir_.file("out.bin"), {7, 7, 7});
      EXPECT_EQ(run("missing.bin", "out.bin"), StageStatus::input_missing);
      EXPECT_EQ(imagekit::read_file(dir_.file("out.bin")), (Bytes{7, 7, 7}));
      EXPECT_EQ(run("missing.bin", "new.bin"), StageStatus::input_missing);
      EXPECT_FALSE(file_exists(dir_.file("new.bin")));
      break;
    }
    case Failure::output_not_creatable:
      EXPECT_EQ(run("in.bin", "no/such/folder/out.bin"), StageStatus::output_not_created);
      // The dot is a folder that exists, so it cannot be opened as an output for another reason
      // than the missing path above.
      EXPECT_EQ(run("in.bin", "."), StageStatus::output_not_created);
      EXPECT_EQ(list_dir(dir_.path()), before);
      break;
    case Failure::output_is_input:
      EXPECT_EQ(run("in.bin", "in.bin"), StageStatus::output_not_created);
      // With the link the names differ but the file is the same, so comparing names is not enough.
      // Truncating such an output would empty the input before it is read.
      ASSERT_EQ(symlink("in.bin", dir_.file("link.bin").c_str()), 0);
      EXPECT_EQ(run("in.bin", "link.bin"), StageStatus::output_not_created);
      EXPECT_EQ(run("link.bin", "in.bin"), StageStatus::output_not_created);
      break;
    case Failure::write_fails: {
      FaultyFileOps failing(FileCall::write, 1, ENOSPC);
      // Declared after the faulty operations and therefore destroyed before them, so it does not
      // outlive the object it was given.
      ScopedFileOps installed(failing);
      EXPECT_EQ(run("in.bin", "out.bin"), StageStatus::write_failed);
      // Shows that the injected error was really met and the status does not stem from something
      // else.
      EXPECT_TRUE(failing.fired());
      EXPECT_FALSE(file_exists(dir_.file("out.bin")));
      break;
    }
    case Failure::read_fails: {
      FaultyFileOps failing(FileCall::read, 1, EIO);
      ScopedFileOps installed(failing);
      EXPECT_EQ(run("in.bin", "out.bin"), StageStatus::read_failed);
      // Some stages read a template too; the path proves that the read of the input failed.
      EXPECT_EQ(failing.failed().path, "in.bin");
      EXPECT_FALSE(file_exists(dir_.file("out.bin")));
      break;
    }
    case Failure::input_shrinks: {
      FaultyFileOps shrinking = FaultyFileOps::ending_early(1);
      ScopedFileOps installed(shrinking);
      // An input that ends early while it is read counts as a failed read, not as a short image,
      // or an output made from part of the data would pass as complete.
      EXPECT_EQ(run("in.bin", "out.bin"), StageStatus::read_failed);
      EXPECT_FALSE(file_exists(dir_.file("out.bin")));
      break;
    }
  }
  // The input is never changed, and no other file appears.
  EXPECT_EQ(imagekit::read_file(dir_.file("in.bin")), input_);
  for (const char* name : {"tmp.bin", "bin.tmp", "new.bin"}) EXPECT_FALSE(file_exists(dir_.file(name))) << name;
}

// Combine pairs 16 stages with 6 failures, which gives 96 tests.
INSTANTIATE_TEST_SUITE_P(Stages, EveryStage,
                         testing::Combine(testing::ValuesIn(kStages),
                                          testing::Values(Failure::input_missing, Failure::output_not_creatable,
                                                          Failure::output_is_input, Failure::write_fails,
                                                          Failure::read_fails, Failure::input_shrinks)),
                         [](const testing::TestParamInfo<EveryStage::ParamType>& param_info) {
                           // Joins both parts to a name such as BuildOtvFromPid_InputMissing.
                           // Names must be unique within the suite, so no two rows may share one.
                           return std::string(std::get<0>(param_info.param).name) + "_" +
                                  name_of(std::get<1>(param_info.param));
                         });

}  // namespace
}  // namespace brovik
