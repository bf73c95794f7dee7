#include "io/stage.h"

#include <cerrno>

#include "io/file_ops.h"

namespace brovik {

namespace {

// Whether the output may be created: not when the name leads to the open
// input (also through a link), since creating it would empty the input
// before it is read, and not when that cannot be told. A name that leads to
// nothing (yet) is free.
bool may_create(const std::string& output_name, const ByteStream& in) {
  struct stat named {};
  if (file_ops().stat(output_name.c_str(), &named) != 0) return errno == ENOENT;
  return !in.is_file(named);
}

}  // namespace

StageStatus StageFiles::open(const std::string& input_name, const std::string& output_name) {
  input_name_ = input_name;
  output_name_ = output_name;
  reopen_failed_ = false;
  first_walk_read_failed_ = false;
  in_ = ByteStream::open_read(input_name);
  if (in_.status() != kStreamOk) return StageStatus::input_missing;
  if (!may_create(output_name, in_)) {
    in_.close();
    return StageStatus::output_not_created;
  }
  out_ = ByteStream::create(output_name);
  if (out_.status() != kStreamOk) {
    in_.close();
    return StageStatus::output_not_created;
  }
  return StageStatus::ok;
}

void StageFiles::reopen_input() {
  // A failed read of the first walk is not forgotten with its stream.
  if (in_.read_failed()) first_walk_read_failed_ = true;
  in_.close();
  in_ = ByteStream::open_read(input_name_);
  if (in_.status() != kStreamOk) reopen_failed_ = true;
}

StageStatus StageFiles::close() {
  const bool read_failed = first_walk_read_failed_ || in_.read_failed();
  in_.close();
  if (!out_.is_open()) return StageStatus::ok;
  const bool written = out_.close();
  StageStatus status = StageStatus::ok;
  if (reopen_failed_) status = StageStatus::input_missing;
  else if (read_failed) status = StageStatus::read_failed;
  else if (!written) status = StageStatus::write_failed;
  // An incomplete output must not pass for a settings file.
  if (status != StageStatus::ok) file_ops().unlink(output_name_.c_str());
  return status;
}

}  // namespace brovik
