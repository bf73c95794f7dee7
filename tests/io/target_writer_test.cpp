// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/target_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "io/file_ops.h"
#include "io/interrupt.h"
#include "support/faulty_file_ops.h"
#include "support/forwarding_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::FaultyFileOps;
using test::FileCall;
using test::list_dir;
using test::TempDir;

// Notes the creation mode of every file created, and each write, change of
// bits, fsync and rename in order.
class Recording final : public test::ForwardingFileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    // The mode is noted as asked for, before the umask cuts it, and opens without O_CREAT are
    // passed on unrecorded.
    if ((flags & O_CREAT) != 0) created.push_back(mode);
    return posix().open(path, flags, mode);
  }
  int fchmod(int fd, mode_t mode) override {
    // The mode is written in decimal, so 0644 is recorded as "fchmod 420"; expected entries must
    // be built with the same to_string.
    steps.push_back("fchmod " + std::to_string(mode));
    return posix().fchmod(fd, mode);
  }
  ssize_t write(int fd, const void* buf, std::size_t n) override {
    steps.push_back("write");
    return posix().write(fd, buf, n);
  }
  int fsync(int fd) override {
    // Files and folders are not told apart here: a replaced target gives one entry before the
    // rename and one after it.
    steps.push_back("fsync");
    return posix().fsync(fd);
  }
  int rename(const char* from, const char* to) override {
    steps.push_back("rename");
    return posix().rename(from, to);
  }
  std::vector<mode_t> created;
  std::vector<std::string> steps;
};

// The mask drops the file type and keeps the permission and special bits. A failed stat gives 0,
// which matches none of the modes expected below.
mode_t bits_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(TargetWriter, AWholeBufferBecomesTheTargetOwnerOnlyWhileWrittenThenWithItsBits) {
  TempDir dir;
  write_file(dir.file("kept.bin"), {9});
  // 0604 differs from both the 0600 passed for this file and the 0644 of the new one, so bits
  // taken from the wrong place would show.
  ASSERT_EQ(chmod(dir.file("kept.bin").c_str(), 0604), 0);
  // The umask belongs to the whole process, so it is fixed here and put back below. With 022 the
  // requested 0666 becomes 0644. Only EXPECT checks may stand in between, as a failed ASSERT would
  // return before the restore.
  const mode_t umask_before = umask(022);
  Recording recording;
  {
    ScopedFileOps installed(recording);
    EXPECT_EQ(write_target_file(dir.file("new.bin"), Bytes{1, 2, 3}, 0666), StageStatus::ok);
    EXPECT_EQ(write_target_file(dir.file("kept.bin"), Bytes{4, 5}, 0600), StageStatus::ok);
  }
  umask(umask_before);
  EXPECT_EQ(recording.created, (std::vector<mode_t>{0600, 0600}));
  // The bits come once every byte is written, before the file is stored on
  // the disk and gets its name.
  EXPECT_EQ(recording.steps, (std::vector<std::string>{"write", "fchmod " + std::to_string(0644), "fsync", "rename",
                                                       "fsync", "write", "fchmod " + std::to_string(0604), "fsync",
                                                       "rename", "fsync"}));
  EXPECT_EQ(read_file(dir.file("new.bin")), (Bytes{1, 2, 3}));
  EXPECT_EQ(bits_of(dir.file("new.bin")), 0644u) << "the caller's bits less the umask";
  EXPECT_EQ(read_file(dir.file("kept.bin")), (Bytes{4, 5}));
  EXPECT_EQ(bits_of(dir.file("kept.bin")), 0604u) << "an existing file keeps its bits";
  EXPECT_EQ(list_dir(dir.path()), "kept.bin new.bin");
}

TEST(TargetWriter, AFailureKeepsTheOlderFileAndLeavesNoTemporaryFile) {
  // These calls fail at three points: while bytes are written, once all are written, and when the
  // finished file takes its name.
  for (const FileCall call : {FileCall::write, FileCall::fsync, FileCall::rename}) {
    TempDir dir;
    write_file(dir.file("McZap.bin"), {7, 7});
    FaultyFileOps failing(call, 1, EIO);
    ScopedFileOps installed(failing);
    EXPECT_EQ(write_target_file(dir.file("McZap.bin"), Bytes(100, 1), 0644), StageStatus::write_failed)
        << test::name_of(call);
    EXPECT_EQ(read_file(dir.file("McZap.bin")), (Bytes{7, 7}));
    EXPECT_EQ(list_dir(dir.path()), "McZap.bin");
  }
  TempDir dir;
  // A folder already holding the target's name is refused with a different status than the failed
  // writes above.
  ASSERT_EQ(mkdir(dir.file("folder.bin").c_str(), 0755), 0);
  EXPECT_EQ(write_target_file(dir.file("folder.bin"), Bytes{1}, 0644), StageStatus::output_not_created);
}

// While it is written the file is the run's own: an interrupt deletes it.
TEST(TargetWriter, TheTemporaryFileIsOwnedUntilItHasTheTargetsName) {
  TempDir dir;
  TargetWriter target;
  ASSERT_EQ(target.create(dir.file("McZap.bin"), nullptr, 0644), StageStatus::ok);
  // With a single file in the folder, the listing is that file's name and can be used as a path.
  const std::string listed = list_dir(dir.path());
  ASSERT_EQ(listed.rfind("McZap.bin.", 0), 0u) << listed;
  EXPECT_TRUE(is_own_file(dir.file(listed)));
  target.out().write_range(Bytes{1});
  EXPECT_TRUE(target.finish(true));
  // The old temporary name is asked about again, since finishing must also end the ownership
  // registered under it.
  EXPECT_FALSE(is_own_file(dir.file(listed)));
  EXPECT_EQ(list_dir(dir.path()), "McZap.bin");
}

}  // namespace
}  // namespace brovik
