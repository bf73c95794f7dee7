// SPDX-License-Identifier: GPL-3.0-or-later
// The stage convention: a stage is a function of two file names, input first
// and output second, that walks its input from the start, writes its output
// front to back, closes both and returns a stage status.
#pragma once

#include <cstdint>
#include <string>

#include "io/byte_stream.h"

namespace brovik {

enum class StageStatus : std::uint8_t {
  ok = 0,                  // ran to its end
  input_missing = 1,       // the input cannot be opened; no output was created
  output_not_created = 2,  // the output cannot be created; the input is closed again
  write_failed = 3,        // a write to the output failed; the incomplete output was deleted
  read_failed = 4,         // a read of the input failed or the input shrank; the incomplete output was deleted
};

// The two files of one stage.
//
// An output is one of two kinds. A work file (tmp.bin, bin.tmp, see
// io/work_files.h) is the program's own: whatever has its name (a file, a
// link, a FIFO, a hard link to another file) is removed and the file is
// created anew, exclusively, so nothing is ever written through that name.
// Any other output is a target: it is written under a temporary name of
// its own in the same folder (created exclusively, "<name>.<pid>.tmp"),
// stored on the disk and renamed over the target's name only when
// complete, so that the target appears whole or not at all; an existing
// file of that name is kept exactly as it was on every failure, and a link
// of that name is replaced (its destination is never touched). An existing
// target's permission bits pass to the new file; a new one gets the usual
// creation mode.
class StageFiles {
 public:
  // Opens the input for reading, then creates the output. Returns ok,
  // input_missing (nothing created) or output_not_created (input closed).
  // The output's name is judged as it is, before anything is created: it
  // counts as not creatable when it leads to the input file itself (also
  // through a link), to a folder, to an existing file the user may not
  // write, or when it cannot be looked up.
  StageStatus open(const std::string& input_name, const std::string& output_name);

  // Closes the input and opens it again by the same name, for a second walk.
  // When it cannot be opened again, the walk reads zeros and close() says
  // input_missing.
  void reopen_input();

  // Closes both files. When the input could not be opened again, a read of
  // it failed (it shrank while being read, say) or a write to the output
  // failed (also at the final flush, the fsync, the close or the rename of
  // a target), deletes the incomplete output and returns input_missing,
  // read_failed or write_failed, in that order; else ok. An interrupted
  // stage's output is incomplete too: it is deleted and close() says
  // write_failed (the chain ends before that is shown).
  StageStatus close();

  ByteStream& in() { return in_; }
  ByteStream& out() { return out_; }

 private:
  std::string input_name_;
  std::string output_name_;
  // The name the output is written under: the work file's own name, or a
  // target's temporary name.
  std::string written_name_;
  bool target_ = false;
  ByteStream in_;
  ByteStream out_;
  bool reopen_failed_ = false;
  bool first_walk_read_failed_ = false;
};

}  // namespace brovik
