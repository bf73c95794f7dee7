#include "io/stage.h"

#include "io/file_ops.h"

namespace brovik {

namespace {

// True when the name leads to the file that is already open as fd (also
// through a link): creating it would empty the input before it is read.
bool names_open_file(const std::string& name, int fd) {
  FileOps& ops = file_ops();
  struct stat open_file {}, named {};
  if (fd < 0 || ops.fstat(fd, &open_file) != 0 || ops.stat(name.c_str(), &named) != 0) return false;
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace

StageStatus StageFiles::open(const std::string& input_name, const std::string& output_name) {
  input_name_ = input_name;
  output_name_ = output_name;
  in_ = ByteStream::open_read(input_name);
  if (in_.status() != kStreamOk) return StageStatus::input_missing;
  if (names_open_file(output_name, in_.fd())) {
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
  in_.close();
  in_ = ByteStream::open_read(input_name_);
}

StageStatus StageFiles::close() {
  in_.close();
  if (!out_.is_open()) return StageStatus::ok;
  if (!out_.close()) {
    // An incomplete output must not pass for a settings file.
    file_ops().unlink(output_name_.c_str());
    return StageStatus::write_failed;
  }
  return StageStatus::ok;
}

}  // namespace brovik
