#include "io/stage.h"

#include <unistd.h>

namespace brovik {

StageStatus StageFiles::open(const std::string& input_name, const std::string& output_name) {
  input_name_ = input_name;
  output_name_ = output_name;
  in_ = ByteStream::open_read(input_name);
  if (in_.status() != kStreamOk) return StageStatus::input_missing;
  out_ = ByteStream::create(output_name);
  if (out_.status() != kStreamOk) {
    in_.close();
    return StageStatus::output_not_created;
  }
  return StageStatus::ok;
}

void StageFiles::reopen_input() {
  in_.close();
  in_ = ByteStream::open_read(input_name_);
}

StageStatus StageFiles::close() {
  in_.close();
  if (!out_.is_open()) return StageStatus::ok;
  if (!out_.close()) {
    // An incomplete output must not pass for a settings file.
    ::unlink(output_name_.c_str());
    return StageStatus::write_failed;
  }
  return StageStatus::ok;
}

}  // namespace brovik
