// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/regular_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "inspect/check_file.h"
#include "inspect/inspect_fixture.h"
#include "support/faulty_file_ops.h"

namespace brovik::test {
namespace {

using inspect::check_file;
using inspect::FileCheck;
using inspect::OpenError;

// A file system that fails under the inspector: what the check makes of it.
TEST(InspectorFileCalls, AFailedCallMakesTheFileUnreadableAndNeverAFineOne) {
  InspectFolder folder;
  folder.put("quelle.bin", small_otv().bytes());
  // The path is needed here because check_file runs inside the test itself and not through the
  // binary started in the folder.
  const std::string name = folder.file("quelle.bin");
  // Shows that the file passes with no fault installed, so a refusal below comes from the injected
  // fault.
  ASSERT_TRUE(check_file(name).fine());
  const struct {
    const char* what;
    FaultyFileOps ops;
    OpenError open_error;
    bool read_failed;
    const char* text;
  } cases[] = {
      {"the name cannot be looked at", FaultyFileOps(FileCall::stat, 1, EIO), OpenError::cannot_open, false,
       "kann nicht ge\xF6" "ffnet werden"},
      {"no permission to open", FaultyFileOps(FileCall::open, 1, EACCES), OpenError::no_access, false,
       "keine Leserechte"},
      {"the open file cannot be looked at", FaultyFileOps(FileCall::fstat, 1, EIO), OpenError::cannot_open, false,
       "kann nicht ge\xF6" "ffnet werden"},
      {"the first read fails", FaultyFileOps(FileCall::read, 1, EIO), OpenError::none, true, "Lesefehler"},
      {"a later read fails", FaultyFileOps(FileCall::read, 2, EIO), OpenError::none, true, "Lesefehler"},
      {"the file ends before its size", FaultyFileOps::ending_early(2), OpenError::none, true, "Lesefehler"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The table entry is const, so each case works on its own copy, which also tells afterwards
    // whether the fault came.
    FaultyFileOps ops = c.ops;
    // Declared after ops and so destroyed before it, at the end of each pass; the installed object
    // never outlives what it refers to.
    ScopedFileOps installed(ops);
    const FileCheck fc = check_file(name);
    // Without this a case could pass through a call that was never made, such as a second read.
    EXPECT_TRUE(ops.fired());
    EXPECT_EQ(fc.open_error, c.open_error);
    // Each case sets either an open error or read_failed, not both: a file that could be opened
    // reports OpenError::none even when reading it fails.
    EXPECT_EQ(fc.read_failed, c.read_failed);
    EXPECT_FALSE(fc.fine());
    EXPECT_EQ(inspect::unreadable_text(fc), c.text);
  }
}

}  // namespace
}  // namespace brovik::test
