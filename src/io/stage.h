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
class StageFiles {
 public:
  // Opens the input for reading, then creates the output. Returns ok,
  // input_missing (nothing created) or output_not_created (input closed).
  // An output name that leads to the input file itself counts as not
  // creatable: creating it would empty the input before it is read.
  StageStatus open(const std::string& input_name, const std::string& output_name);

  // Closes the input and opens it again by the same name, for a second walk.
  // When it cannot be opened again, the walk reads zeros and close() says
  // input_missing.
  void reopen_input();

  // Closes both files. When the input could not be opened again, a read of
  // it failed (it shrank while being read, say) or a write to the output
  // failed (also at the final flush), deletes the incomplete output and
  // returns input_missing, read_failed or write_failed, in that order;
  // else ok.
  StageStatus close();

  ByteStream& in() { return in_; }
  ByteStream& out() { return out_; }

 private:
  std::string input_name_;
  std::string output_name_;
  ByteStream in_;
  ByteStream out_;
  bool reopen_failed_ = false;
  bool first_walk_read_failed_ = false;
};

}  // namespace brovik
