// SPDX-License-Identifier: GPL-3.0-or-later
// Every chain, run in-process with the typed answers, while one file-system
// call fails: call n = 1, 2, ... of each kind, until the run no longer
// reaches it. Each time the run ends with "        end", the run up to the
// failed call is the run without a failure, the first verdict after it
// says what failed, no incomplete target is left, the source is unchanged,
// no temporary file is left unless its removal was what failed, and the
// exit status is 1 exactly when a stage failed.
//
// Each run is made twice: in a folder without a target file, and in one
// that holds an older file of the target's name, which a failed run must
// leave byte for byte and a successful one replace.
//
// What a failed call means: opening the input (also its first fstat) ->
// status 1; creating the output (under its temporary name, also asking
// which file was created), looking up the output's name, asking whether an
// existing one may be written, or removing an earlier work file of its
// name -> status 2; a write, the fsync, the close or the rename of the
// output, or making a work file written whole readable for the next stage
// (the fstat and seek on it) -> status 3; a read, a seek (also the one
// back to the start for a second walk, and those of the second read that
// verifies the input), the size query of the input or asking at the end
// whether it is unchanged ->
// status 4, and so does a template that cannot be read, after its line;
// the close of an input (a work file's too), the chain's look-ups of the
// source and of the work files' names before its first stage, the folder's
// lock and listing, giving the target its permission bits and storing the
// folder's entries after the rename -> nothing; at the removal steps ->
// "Cannot find" or "kann nicht gelöscht werden", and the file stays.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "doubles/recording_console.h"
#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"
#include "io/file_ops.h"
#include "support/faulty_file_ops.h"
#include "support/temp_dir.h"

namespace brovik {
namespace {

using imagekit::Bytes;
using test::FailedCall;
using test::FaultyFileOps;
using test::FileCall;
using test::ScopedCwd;
using test::TempDir;

struct ChainRow {
  const char* name;
  const char* typed;
  const char* source;
  Bytes (*source_bytes)();
  const char* target;
  int temp_wording_from;  // the first stage whose status lines use the temp wording; 0: none
};

void PrintTo(const ChainRow& row, std::ostream* os) { *os << row.name; }

Bytes pid_source() { return imagekit::stress_pid_image(40, 12); }
Bytes otv_source() { return imagekit::stress_otv_image(40, 12); }
// Long enough that the readers pass over the part before the marker by seeking.
Bytes long_source() { return imagekit::long_otv_source(1200000, 0x45, 40, 12); }
Bytes dbox_source() { return imagekit::stress_dbox_list(40); }

const ChainRow kChains[] = {
    {"PidToOtv", "2\n3\nsource.bin\n", "source.bin", pid_source, "McZap.bin", 0},
    {"OtvToEasy", "1\n1\nsource.bin\n", "source.bin", otv_source, "Easy.bin", 0},
    {"Retarget", "1\n2\nsource.bin\n", "source.bin", long_source, "Matrix65.bin", 0},
    {"FakeOnid", "3\n3\nsource.bin\n", "source.bin", long_source, "McZap.bin", 0},
    {"V71", "1\n14\nsource.bin\n", "source.bin", otv_source, "MAX_71.bin", 2},
    {"Dbox", "6\n2\nsource.dvb\n", "source.dvb", dbox_source, "tmp.dvb", 0},
};

const std::string kEnd = "        end";
const std::string kOk = "   bin OK";
const std::string kMissing = "   *** diese File liegt nicht im Arbeitsverzeichnis ***";
const std::string kNoBin = "   *** keine *.bin im Arbeitsverzeichnis ***";
const std::string kNoTemp = "   *** keine TEMP im Arbeitsverzeichnis ***";
const std::string kWriteError = "   *** Schreibfehler - File unvollst\xE4ndig, gel\xF6scht ***";
const std::string kReadError = "   *** Lesefehler - File nicht vollst\xE4ndig gelesen ***";
const std::set<std::string> kStatusLines = {kOk, kMissing, kNoBin, kNoTemp, kWriteError, kReadError};

bool is_template(const std::string& path) { return path == "Default.bin" || path == "Default7.bin"; }
std::string template_unreadable(const std::string& path) { return "   *** " + path + " nicht lesbar ***"; }

// The lines of a transcript, a clear at the start of a line dropped, and
// the indent that a listing leaves before the line after it (the status
// line of the dbox stage) cut to the three blanks of a status line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    while (!line.empty() && line[0] == '\x0c') line.erase(0, 1);
    const std::size_t text_start = line.find_first_not_of(' ');
    if (text_start != std::string::npos && text_start > 3) line.erase(0, text_start - 3);
    lines.push_back(line);
    if (nl == std::string::npos) return lines;
    start = nl + 1;
  }
}

int status_lines_in(const std::string& text) {
  int n = 0;
  for (const std::string& line : lines_of(text)) n += kStatusLines.count(line) ? 1 : 0;
  return n;
}

// A file's bytes, read in one piece (the sources here are 1.2 MB).
Bytes contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct ChainRun {
  std::string console;
  int exit_code = -1;
  bool target_exists = false;
  Bytes target;
  Bytes source;
  std::string files;
  std::size_t mark = 0;  // what the console held when the call failed
};

class ChainFaults : public testing::TestWithParam<ChainRow> {
 protected:
  void SetUp() override {
    source_ = GetParam().source_bytes();
    default_bin_ = imagekit::stress_default_bin();
    default7_bin_ = imagekit::stress_default7_bin();
  }

  // One run in a fresh folder (with both templates unless told otherwise,
  // and with the older target when told so).
  ChainRun run(FaultyFileOps& ops, bool templates = true, bool older_target = false) {
    const ChainRow& chain = GetParam();
    TempDir dir;
    imagekit::write_file(dir.file(chain.source), source_);
    if (older_target) imagekit::write_file(dir.file(chain.target), kOlderTarget);
    if (templates) {
      imagekit::write_file(dir.file("Default.bin"), default_bin_);
      imagekit::write_file(dir.file("Default7.bin"), default7_bin_);
    }
    ChainRun r;
    {
      ScopedCwd cwd(dir.path());
      RunState state;
      RecordingConsole console(chain.typed);
      ops.on_fail = [&] { r.mark = console.output().size(); };
      ScopedFileOps installed(ops);
      r.exit_code = run_brovik(state, console);
      r.console = console.output();
    }
    r.target_exists = test::file_exists(dir.file(chain.target));
    r.target = contents(dir.file(chain.target));
    r.source = contents(dir.file(chain.source));
    r.files = test::list_dir(dir.path());
    return r;
  }

  Bytes source_, default_bin_, default7_bin_;
  const Bytes kOlderTarget = {'a', 'l', 't', 0, 0xFF, 1, 2};
};

// The names as list_dir shows them.
std::string listing(std::set<std::string> names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

TEST_P(ChainFaults, EveryFailedFileCallIsReportedAndLeavesNoIncompleteOrTemporaryFileAndAnOlderTargetAsItWas) {
  const ChainRow& chain = GetParam();
  Bytes first_target;
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "with an older target" : "without a target");
    FaultyFileOps counting;
    const ChainRun reference = run(counting, true, older);
    const int stages = status_lines_in(reference.console);
    ASSERT_GT(stages, 0);
    // The target is stored on the disk, given its permission bits (an older
    // one's, else the source's) and then put under its name: those calls
    // are failed too.
    ASSERT_GT(counting.count(FileCall::fsync), 0);
    ASSERT_EQ(counting.count(FileCall::rename), 1);
    ASSERT_EQ(counting.count(FileCall::fchmod), 1);
    ASSERT_EQ(counting.count(FileCall::flock), 2) << "the folder's lock, taken and let go";
    ASSERT_TRUE(reference.target_exists);
    // A successful run replaces an older target, with the same bytes as where there was none.
    if (older)
      EXPECT_EQ(reference.target, first_target);
    else
      first_target = reference.target;
    for (const std::string& line : lines_of(reference.console)) {
      ASSERT_TRUE(line == kOk || !kStatusLines.count(line)) << "the run without a failure reports none: " << line;
      ASSERT_EQ(line.find("fehlt"), std::string::npos) << line;
    }
    const std::set<std::string> base = {chain.source, "Default.bin", "Default7.bin"};

    for (const FileCall kind : test::kFileCalls) {
      const int reached = counting.count(kind);
      for (int n = 1; n <= reached + 1; ++n) {
        FaultyFileOps failing(kind, n, kind == FileCall::write ? ENOSPC : EIO);
        const ChainRun r = run(failing, true, older);
        EXPECT_EQ(failing.fired(), n <= reached) << name_of(kind) << " " << n;
        if (!failing.fired()) break;
        const FailedCall& f = failing.failed();
        SCOPED_TRACE(std::string(name_of(kind)) + " call " + std::to_string(n) + " on \"" + f.path + "\"" +
                     (f.writing ? " (writing)" : ""));

        ASSERT_GE(r.console.size(), kEnd.size());
        EXPECT_EQ(r.console.substr(r.console.size() - kEnd.size()), kEnd);
        EXPECT_EQ(r.console.substr(0, r.mark), reference.console.substr(0, r.mark));
        EXPECT_EQ(r.source, reference.source) << "the source is never changed";

        const int stage = status_lines_in(r.console.substr(0, r.mark)) + 1;  // the stage the call belongs to
        const bool removal = stage > stages;
        const bool temp_wording = chain.temp_wording_from > 0 && stage >= chain.temp_wording_from;
        const bool work_file = f.path == "tmp.bin" || f.path == "bin.tmp";
        const bool opening = kind == FileCall::open || (kind == FileCall::fstat && f.nth_on_file == 1);
        // A work file written whole is read by the next stage through the
        // descriptor it was written with: the fstat and the seek that make
        // it readable, then the reads, seeks and fstat of the reading stage.
        const bool making_readable = work_file && f.writing && f.nth_on_file == (kind == FileCall::fstat ? 2 : 1) &&
                                     (kind == FileCall::fstat || kind == FileCall::lseek);
        const bool reading_written = work_file && f.writing && !making_readable &&
                                     (kind == FileCall::read || kind == FileCall::lseek ||
                                      (kind == FileCall::fstat && f.nth_on_file > 2));

        // What the run must say first after the failure.
        std::string verdict;
        bool stage_failed = false;
        std::set<std::string> left = base;
        // The folder's lock and listing, and storing the folder's entries after the rename.
        const bool folder = f.path == ".";
        const bool changes_nothing =
            ((kind == FileCall::stat || kind == FileCall::lstat) && f.opens_before <= 1)  // the chain's look-ups after the lock
            || (kind == FileCall::close && (!f.writing || work_file))                   // the close of an input
            || kind == FileCall::fchmod || folder;
        if (changes_nothing) {
          EXPECT_EQ(r.exit_code, kExitOk);
          EXPECT_EQ(r.console, reference.console);
          EXPECT_EQ(r.target, reference.target);
          EXPECT_EQ(r.files, reference.files);
          continue;
        }
        if (is_template(f.path)) {
          stage_failed = true;
          verdict = template_unreadable(f.path);
        } else if (removal) {
          if (kind == FileCall::unlink || kind == FileCall::lstat)
            verdict = "   *** " + f.path + " kann nicht gel\xF6scht werden ***";
          else if (opening)
            verdict = "Cannot find " + f.path;
          left.insert(f.path);
        } else {
          stage_failed = true;
          if (opening && !f.writing)
            verdict = kMissing;
          else if (reading_written)
            verdict = kReadError;
          else if (opening || kind == FileCall::open || kind == FileCall::stat || kind == FileCall::lstat ||
                   kind == FileCall::access || kind == FileCall::unlink)
            verdict = temp_wording ? kNoTemp : kNoBin;
          else if (kind == FileCall::write || kind == FileCall::close || kind == FileCall::fsync ||
                   kind == FileCall::rename || making_readable || (kind == FileCall::fstat && f.writing))
            verdict = kWriteError;
          else
            verdict = kReadError;  // read, lseek, the size query
        }

        EXPECT_FALSE(verdict.empty()) << "every other failed call is reported";
        // A failed stage fails the run; a failed removal does not.
        EXPECT_EQ(r.exit_code, stage_failed ? kExitFailed : kExitOk);
        // The first verdict line after the failure.
        std::string first;
        const std::vector<std::string> after = lines_of(r.console.substr(r.mark));
        for (const std::string& line : after) {
          if (kStatusLines.count(line) || line.find("nicht lesbar") != std::string::npos ||
              line.rfind("Cannot find ", 0) == 0 || line.find("kann nicht gel") != std::string::npos) {
            first = line;
            break;
          }
        }
        EXPECT_EQ(first, verdict);

        if (is_template(f.path)) {
          // Right before the status line of the stage that reads it.
          const std::size_t at = r.console.find(verdict + "\n");
          ASSERT_NE(at, std::string::npos);
          EXPECT_EQ(r.console.substr(at + verdict.size() + 1, kReadError.size()), kReadError);
        }
        if (stage_failed) {
          // No stage after the failed one gets anything to work on.
          int ok_after = 0;
          for (const std::string& line : after) ok_after += line == kOk ? 1 : 0;
          EXPECT_EQ(ok_after, 0);
          if (older) {
            EXPECT_EQ(r.target, kOlderTarget) << "the older target as it was";
            left.insert(chain.target);
          } else {
            EXPECT_FALSE(r.target_exists) << "no incomplete target";
          }
        } else {
          EXPECT_EQ(r.target, reference.target);
          left.insert(chain.target);
        }
        EXPECT_EQ(r.files, listing(left));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainFaults, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<ChainRow>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace brovik
