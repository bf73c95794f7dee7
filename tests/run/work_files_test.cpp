// SPDX-License-Identifier: GPL-3.0-or-later
// A stage reads only what this run wrote, and the source is one file for
// the whole stage. Through the file-operations seam: an old work file whose
// removal fails, a work file that another file replaced or that lost bytes
// since its stage wrote it, and a source renamed over or rewritten in place
// between the two walks of a stage that walks it twice.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_flow.h"
#include "convert/dbox_to_otv/dbox_export.h"
#include "convert/otv_to_pid/easy_extraction.h"
#include "convert/pid_to_otv/build_otv_from_pid.h"
#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "run/status_line.h"
#include "support/forwarding_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using imagekit::read_file;
using imagekit::write_file;
using test::list_dir;
using test::ScopedCwd;
using test::TempDir;

// The stage statuses of a transcript, from its status lines up to the
// report (which shows the problem lines again).
std::vector<int> statuses(const std::string& out) {
  std::vector<int> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line) && line.rfind("   Transponder:  ", 0) != 0;) {
    for (int s = 0; s <= 4; ++s) {
      const std::string_view text = status_text(static_cast<StageStatus>(s), Wording::file);
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
        found.push_back(s);
    }
  }
  return found;
}

// The removal of one name always fails.
class UnremovableName final : public test::ForwardingFileOps {
 public:
  UnremovableName(std::string name, int error) : name_(std::move(name)), error_(error) {}
  int unlink(const char* path) override {
    if (name_ == path) {
      errno = error_;
      return -1;
    }
    return posix().unlink(path);
  }

 private:
  std::string name_;
  int error_;
};

// Runs an action once, just before the first open of the name for reading.
class BeforeReading final : public test::ForwardingFileOps {
 public:
  BeforeReading(std::string name, std::function<void()> action) : name_(std::move(name)), action_(std::move(action)) {}
  int open(const char* path, int flags, mode_t mode) override {
    if (action_ && name_ == path && (flags & O_ACCMODE) == O_RDONLY) std::exchange(action_, nullptr)();
    return posix().open(path, flags, mode);
  }

 private:
  std::string name_;
  std::function<void()> action_;
};

// Runs an action once, just before a stage goes back to its input's start.
class BeforeTheSecondWalk final : public test::ForwardingFileOps {
 public:
  explicit BeforeTheSecondWalk(std::function<void()> action) : action_(std::move(action)) {}
  off_t lseek(int fd, off_t offset, int whence) override {
    if (action_ && offset == 0 && whence == SEEK_SET) std::exchange(action_, nullptr)();
    return posix().lseek(fd, offset, whence);
  }
  bool fired() const { return !action_; }

 private:
  std::function<void()> action_;
};

// The PID-to-McZap chain, in-process in a folder with its source, the
// template and an older McZap.bin.
class PidToMcZap : public testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.file("quelle.bin"), imagekit::stress_pid_image(40, 12));
    write_file(dir_.file("Default.bin"), imagekit::stress_default_bin());
    write_file(dir_.file("McZap.bin"), kOlder);
  }
  int run(FileOps& ops) {
    ScopedCwd cwd(dir_.path());
    RunState state;
    RecordingConsole console("2\n3\nquelle.bin\n");
    ScopedFileOps installed(ops);
    const int code = run_brovik(state, console);
    out_ = console.output();
    return code;
  }

  TempDir dir_;
  std::string out_;
  const Bytes kOlder = {'a', 'l', 't'};
};

// A file under a work file's name that this run did not write (an old
// one, which cannot even be removed: EPERM, EACCES) is never read as this
// run's work, nor removed: the chain ends before its first stage.
TEST_F(PidToMcZap, AnOldWorkFileIsNeverReadAsThisRunsWorkNorRemoved) {
  for (const int error : {EPERM, EACCES}) {
    for (const char* name : {"tmp.bin", "bin.tmp"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(error));
      const Bytes old = {0x12, 0x34, 0, 1, 2, 3};
      write_file(dir_.file(name), old);
      UnremovableName ops(name, error);
      EXPECT_EQ(run(ops), kExitFailed);
      EXPECT_EQ(statuses(out_), std::vector<int>{}) << out_;
      EXPECT_NE(out_.find(std::string("   *** ") + name +
                          " gibt es schon (nicht von diesem Lauf) -\n       bitte umbenennen oder l\xF6schen ***\n"),
                std::string::npos)
          << out_;
      EXPECT_EQ(read_file(dir_.file("McZap.bin")), kOlder);
      EXPECT_EQ(read_file(dir_.file(name)), old);
      ASSERT_EQ(::unlink(dir_.file(name).c_str()), 0);
      EXPECT_EQ(list_dir(dir_.path()), "Default.bin McZap.bin quelle.bin");
    }
  }
}

// A work file is the file the run's latest stage wrote there, with the
// length and times it had then: another file under its name, or the same
// file cut short, is a read error of the stage that would read it, never
// zeros or another run's image; and since the run did not write what the
// name holds now, it is left there.
TEST_F(PidToMcZap, AWorkFileReplacedOrCutShortSinceItWasWrittenGivesStatusFour) {
  const std::string tmp = dir_.file("tmp.bin");
  Bytes found;
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"another file of the same bytes",
       [&] {
         write_file(dir_.file("other"), read_file(tmp));
         ASSERT_EQ(::rename(dir_.file("other").c_str(), tmp.c_str()), 0);
         found = read_file(tmp);
       }},
      {"the file one byte shorter",
       [&] {
         struct stat st {};
         ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
         ASSERT_EQ(::truncate(tmp.c_str(), st.st_size - 1), 0);
         found = read_file(tmp);
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    BeforeReading ops("tmp.bin", change);
    EXPECT_EQ(run(ops), kExitFailed);
    EXPECT_EQ(statuses(out_), (std::vector<int>{0, 4, 1, 1})) << out_;
    EXPECT_EQ(read_file(dir_.file("McZap.bin")), kOlder);
    EXPECT_EQ(read_file(tmp), found);
    ASSERT_EQ(::unlink(tmp.c_str()), 0);
    EXPECT_EQ(list_dir(dir_.path()), "Default.bin McZap.bin quelle.bin");
  }
}

// The memory runs out in the middle of the last stage (std::bad_alloc,
// once, out of a write to the target's temporary file): the run's own files are
// removed before the exception leaves the run, which still holds the
// folder; the older target stays.
class NoMemoryWhenWriting final : public test::ForwardingFileOps {
 public:
  explicit NoMemoryWhenWriting(std::string prefix) : prefix_(std::move(prefix)) {}
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = posix().open(path, flags, mode);
    if (fd >= 0 && std::string(path).rfind(prefix_, 0) == 0 && (flags & O_ACCMODE) != O_RDONLY) fd_ = fd;
    return fd;
  }
  ssize_t write(int fd, const void* buf, std::size_t n) override {
    if (fd == fd_ && !thrown_) {
      thrown_ = true;
      throw std::bad_alloc();
    }
    return posix().write(fd, buf, n);
  }

 private:
  std::string prefix_;
  int fd_ = -1;
  bool thrown_ = false;
};

TEST_F(PidToMcZap, MemoryRunningOutInTheLastStageLeavesNoFileOfTheRunAndTheOlderTarget) {
  NoMemoryWhenWriting ops("McZap.bin.");
  EXPECT_THROW(run(ops), std::bad_alloc);
  EXPECT_EQ(read_file(dir_.file("McZap.bin")), kOlder);
  EXPECT_EQ(list_dir(dir_.path()), "Default.bin McZap.bin quelle.bin");
}

// A template that exists but cannot be read: its open is refused
// (EACCES), or a read of it fails (EIO).
class UnreadableFile final : public test::ForwardingFileOps {
 public:
  UnreadableFile(std::string name, int error) : name_(std::move(name)), error_(error) {}
  int open(const char* path, int flags, mode_t mode) override {
    if (name_ == path && error_ == EACCES) {
      errno = EACCES;
      return -1;
    }
    const int fd = posix().open(path, flags, mode);
    if (name_ == path) fd_ = fd;
    return fd;
  }
  ssize_t read(int fd, void* buf, std::size_t n) override {
    if (fd == fd_ && fd >= 0) {
      errno = error_;
      return -1;
    }
    return posix().read(fd, buf, n);
  }
  int close(int fd) override {
    if (fd == fd_) fd_ = -1;
    return posix().close(fd);
  }

 private:
  std::string name_;
  int error_;
  int fd_ = -1;
};

// Not taken for a missing one: the stage that reads it fails with the
// template's line right before its status line (a read error), no target
// is written and an older one stays.
TEST(UnreadableTemplate, FailsTheStageThatReadsItAndKeepsTheOlderTarget) {
  struct Case {
    const char* typed;
    const char* template_name;
    const char* target;
    Bytes (*source)();
  };
  const Case cases[] = {
      {"2\n3\nquelle.bin\n", "Default.bin", "McZap.bin", [] { return imagekit::stress_pid_image(40, 12); }},
      {"1\n14\nquelle.bin\n", "Default7.bin", "MAX_71.bin", [] { return imagekit::stress_otv_image(40, 12); }},
  };
  const Bytes older = {'a', 'l', 't'};
  for (const Case& c : cases) {
    for (const int error : {EIO, EACCES}) {
      SCOPED_TRACE(std::string(c.template_name) + " " + std::to_string(error));
      TempDir dir;
      write_file(dir.file("quelle.bin"), c.source());
      write_file(dir.file("Default.bin"), imagekit::stress_default_bin());
      write_file(dir.file("Default7.bin"), imagekit::stress_default7_bin());
      write_file(dir.file(c.target), older);
      UnreadableFile ops(c.template_name, error);
      ScopedCwd cwd(dir.path());
      RunState state;
      RecordingConsole console(c.typed);
      int code = 0;
      {
        ScopedFileOps installed(ops);
        code = run_brovik(state, console);
      }
      EXPECT_EQ(code, kExitFailed);
      const std::string line = std::string("   *** ") + c.template_name + " nicht lesbar ***\n" +
                               std::string(status_text(StageStatus::read_failed, Wording::file)) + "\n";
      EXPECT_NE(console.output().find(line), std::string::npos) << console.output();
      EXPECT_EQ(console.output().find("fehlt oder ist zu kurz"), std::string::npos);
      EXPECT_EQ(statuses(console.output()).front(), 4);
      EXPECT_EQ(read_file(dir.file(c.target)), older);
      EXPECT_EQ(list_dir(dir.path()), std::string("Default.bin Default7.bin ") +
                                          (c.target == std::string("McZap.bin") ? "McZap.bin quelle.bin"
                                                                                : "MAX_71.bin quelle.bin"));
    }
  }
}

// ---- The stages that walk their source twice ---------------------------------

struct TwiceWalked {
  const char* name;
  Stage stage;
  Bytes (*first)();   // the source the stage opens
  Bytes (*second)();  // another file put in its place between the walks
  std::uint8_t source_format;
  std::uint8_t typed_target;
  const char* output;
};

void PrintTo(const TwiceWalked& row, std::ostream* os) { *os << row.name; }

const TwiceWalked kTwiceWalked[] = {
    {"BuildOtvFromPid", build_otv_from_pid, [] { return imagekit::stress_pid_image(40, 12); },
     [] { return imagekit::stress_pid_image(7, 3); }, 2, 3, "tmp.bin"},
    {"ExtractOtvForEasy", extract_otv_for_easy, [] { return imagekit::stress_otv_image(40, 12); },
     [] { return imagekit::stress_otv_image(7, 3); }, 1, 1, "tmp.bin"},
    {"ExportDboxServices", export_dbox_services, [] { return imagekit::stress_dbox_list(40); },
     [] { return imagekit::stress_dbox_list(7); }, 6, 2, "tmp.dvb"},
};

class SecondWalk : public testing::TestWithParam<TwiceWalked> {
 protected:
  void SetUp() override { write_file(dir_.file("Default.bin"), imagekit::stress_default_bin()); }

  // Runs the stage on "quelle.bin" with the file system `ops`.
  StageStatus run(FileOps& ops) {
    const TwiceWalked& row = GetParam();
    RunState run;
    run.source_format = row.source_format;
    run.target_row = row.typed_target;
    take_target(run, Chain::pid_to_otv);  // the one stage here that reads the target
    RecordingConsole console;
    ScopedCwd cwd(dir_.path());
    ScopedFileOps installed(ops);
    return call_stage(run, console, row.stage, "quelle.bin", row.output);
  }
  Bytes output() const { return read_file(dir_.file(GetParam().output)); }

  TempDir dir_;
};

// The second walk reads the file the first one read: another file renamed
// over the source's name in between is not read. The source the first
// walk read is not the file of that name any more (its change time tells):
// status 4, and no output.
TEST_P(SecondWalk, ASourceRenamedOverBetweenTheWalksIsNotReadAndFailsTheStage) {
  const TwiceWalked& row = GetParam();
  write_file(dir_.file("quelle.bin"), row.first());
  BeforeTheSecondWalk renaming([&] {
    write_file(dir_.file("other"), row.second());
    ASSERT_EQ(::rename(dir_.file("other").c_str(), dir_.file("quelle.bin").c_str()), 0);
  });
  EXPECT_EQ(run(renaming), StageStatus::read_failed);
  EXPECT_TRUE(renaming.fired());
  EXPECT_EQ(list_dir(dir_.path()), "Default.bin quelle.bin");
  EXPECT_EQ(read_file(dir_.file("quelle.bin")), row.second());
}

// The same file rewritten in place between the walks (other bytes of the
// same length with another modification time, or another length) would
// give an output made of two files: status 4, and no output.
TEST_P(SecondWalk, ASourceRewrittenInPlaceBetweenTheWalksGivesStatusFour) {
  const TwiceWalked& row = GetParam();
  for (const bool same_length : {true, false}) {
    SCOPED_TRACE(same_length ? "same length" : "another length");
    write_file(dir_.file("quelle.bin"), row.first());
    BeforeTheSecondWalk rewriting([&] {
      Bytes other = row.second();
      other.resize(same_length ? row.first().size() : row.first().size() + 64);
      write_file(dir_.file("quelle.bin"), other);
      // A time long past, so that the change shows whatever the clock's grain.
      const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, dir_.file("quelle.bin").c_str(), times, 0), 0);
    });
    EXPECT_EQ(run(rewriting), StageStatus::read_failed);
    EXPECT_TRUE(rewriting.fired());
    EXPECT_EQ(list_dir(dir_.path()), "Default.bin quelle.bin");
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, SecondWalk, testing::ValuesIn(kTwiceWalked),
                         [](const testing::TestParamInfo<TwiceWalked>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace brovik
