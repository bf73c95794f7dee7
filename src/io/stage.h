// SPDX-License-Identifier: GPL-3.0-or-later
// The stage convention: a stage is a function of two file names, input first
// and output second, that walks its input from the start, writes its output
// front to back, closes both and returns a stage status.
#pragma once

#include <cstdint>
#include <string>

#include "io/byte_stream.h"
#include "io/stage_status.h"
#include "io/target_writer.h"

namespace brovik {

// The two files of one stage.
//
// An output is one of two kinds. A work file (tmp.bin, bin.tmp, see
// io/work_files.h) is the program's own: the file this run wrote under its
// name before is removed and the file is created anew, exclusively and
// readable by its owner alone, so nothing is ever written through that
// name; anything else under the name (a file this run did not write, a
// link, a FIFO) is left as it is and the output is not created (a stage
// called outside a chain, as by a test, replaces whatever has the name).
// Any other output is a target
// (io/target_writer.h): written under a temporary name of its own and renamed
// over the target's name only when complete; an existing file of that
// name is kept exactly as it was on every failure and keeps its permission
// bits, a new one gets the bits of the chain's source less the umask.
//
// The input is one file for the whole stage: a second walk reads the file
// the first one read (a seek on the same open file, never a new open of
// its name), and a file that does not hold what the stage read from it
// when the stage ends (ByteStream::still_as_read: cut short, grown, or
// rewritten in place while the stage read it) fails the stage. A work file
// input is the file this run's latest stage wrote there, read through the
// descriptor that stage wrote (io/work_files.h).
class StageFiles {
 public:
  // Opens the input for reading, then creates the output. Returns ok,
  // input_missing (nothing created), read_failed (a work file that is not
  // the one this run wrote there; nothing created) or output_not_created
  // (input closed). The output's name is judged as it is, before anything
  // is created: it counts as not creatable when it leads to the input file
  // itself (also through a link), to a folder, to an existing file the user
  // may not write, or when it cannot be looked up.
  StageStatus open(const std::string& input_name, const std::string& output_name);

  // Goes back to the input's first byte for a second walk of the same open
  // file. When that fails, the walk reads zeros and close() says
  // read_failed.
  void rewind_input();

  // A file the stage reads besides its input (a template) cannot be read:
  // close() says read_failed.
  void note_read_failure() { other_read_failed_ = true; }

  // The stage refuses its input: close() deletes what was written and
  // says ok (the stage ran; what it found is the stage's to say), and an
  // existing file of the output's name stays as it was.
  void discard_output() { discard_output_ = true; }

  // Why open() gave input_missing or output_not_created: what the file
  // system answered for the input or the output (EEXIST for a work file's
  // name that holds a file this run did not write). Nothing refused when
  // the input is a work file that holds nothing of this run, or when the
  // output leads to the input.
  const FileRefusal& refusal() const { return refusal_; }
  // Why close() gave write_failed: the errno of the write, flush, fsync,
  // close or rename that failed (0 when unknown, or interrupted).
  int write_error() const { return write_error_; }

  // Closes both files. When a read of the input failed (it shrank while
  // being read, say), the input does not hold what was read from it any
  // more, another file of the stage could not be read, or a write to the
  // output failed (also at the final flush, or the fsync, the close or the
  // rename of a target), deletes the incomplete output and returns
  // read_failed or write_failed, in that order; else ok. An interrupted
  // stage's output is incomplete too: it is deleted and close() says
  // write_failed (the chain ends before that is shown). A work file written
  // whole is noted as this run's and kept open for the next stage.
  StageStatus close();

  ByteStream& in() { return in_; }
  ByteStream& out() { return target_ ? target_writer_.out() : out_; }

 private:
  // The permission bits of the file the input's image came from: the
  // chain's source.
  mode_t source_mode() const;

  std::string input_name_;
  std::string output_name_;
  bool target_ = false;
  ByteStream in_;
  // A work file output is written under its own name; a target's through
  // its temporary name.
  ByteStream out_;
  TargetWriter target_writer_;
  bool other_read_failed_ = false;
  bool discard_output_ = false;
  FileRefusal refusal_;
  int write_error_ = 0;
};

}  // namespace brovik
