// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/stage.h"

#include <unistd.h>

#include <cerrno>

#include "io/file_ops.h"
#include "io/interrupt.h"
#include "io/work_files.h"

namespace brovik {

namespace {

// What the output's name holds now, judged before anything is created.
struct NamedOutput {
  bool creatable = false;
  bool regular = false;  // an existing regular file (not a link to one)
  mode_t mode = 0;       // its permission bits
};

// The output may be created: not when the name leads to the open input
// (also through a link), since the stage would replace what it reads, not
// when it leads to a folder, not when it is an existing target the user may
// not write (a work file of that kind is removed as any other), and not
// when that cannot be told. A name that leads to nothing (yet) is free,
// also a link that leads nowhere.
NamedOutput judge_output(const std::string& output_name, const ByteStream& in, bool target) {
  FileOps& ops = file_ops();
  NamedOutput out;
  struct stat named {};
  if (ops.stat(output_name.c_str(), &named) != 0) {
    if (errno != ENOENT) return out;
  } else if (in.is_file(named) || S_ISDIR(named.st_mode)) {
    return out;
  }
  if (!target) {
    out.creatable = true;
    return out;
  }
  struct stat own {};
  if (ops.lstat(output_name.c_str(), &own) != 0) {
    out.creatable = errno == ENOENT;
    return out;
  }
  if (S_ISREG(own.st_mode)) {
    if (ops.access(output_name.c_str(), W_OK) != 0) return out;
    out.regular = true;
    out.mode = own.st_mode & 07777;
  }
  out.creatable = true;
  return out;
}

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Has the folder's entries stored on the disk, so that a rename in it
// outlives a crash. A file system that cannot (EINVAL on some, ENOTSUP,
// EROFS, a folder that cannot be opened) is no failure, and neither is a
// failing folder fsync: the target under its name is complete by then.
void sync_folder(const std::string& folder) {
  FileOps& ops = file_ops();
  const int fd = ops.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  ops.fsync(fd);
  ops.close(fd);
}

// A target's temporary name: "<name>.<process id>.tmp", and for a later
// attempt "<name>.<process id>-<attempt>.tmp". (Appended in place: g++ 12
// reports a false -Wrestrict for operator+ on a literal in Release builds.)
std::string temporary_name(const std::string& output_name, int attempt) {
  std::string name = output_name;
  name.append(".").append(std::to_string(getpid()));
  if (attempt > 0) name.append("-").append(std::to_string(attempt));
  name.append(".tmp");
  return name;
}

}  // namespace

StageStatus StageFiles::open(const std::string& input_name, const std::string& output_name) {
  input_name_ = input_name;
  output_name_ = output_name;
  written_name_.clear();
  reopen_failed_ = false;
  first_walk_read_failed_ = false;
  in_ = ByteStream::open_read(input_name);
  if (in_.status() != kStreamOk) return StageStatus::input_missing;
  target_ = !is_work_file(output_name);
  const NamedOutput named = is_whole_file_name(output_name) ? judge_output(output_name, in_, target_) : NamedOutput{};
  if (!named.creatable) {
    in_.close();
    return StageStatus::output_not_created;
  }
  if (target_) {
    // A name of this process's own; one left by another run of the same
    // process id is not taken over, the next number is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
      written_name_ = temporary_name(output_name, attempt);
      out_ = ByteStream::create(written_name_);
      if (out_.status() == kStreamOk || errno != EEXIST) break;
    }
  } else {
    written_name_ = output_name;
    if (file_ops().unlink(output_name.c_str()) != 0 && errno != ENOENT) {
      in_.close();
      return StageStatus::output_not_created;
    }
    out_ = ByteStream::create(output_name);
  }
  if (out_.status() != kStreamOk) {
    in_.close();
    return StageStatus::output_not_created;
  }
  // An existing target's bits from the start, so that a target only its
  // owner may read is never readable by others under the temporary name.
  if (target_ && named.regular) out_.set_mode(named.mode);
  note_own_file(written_name_);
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
  bool written = !out_.write_failed() && !read_failed && !reopen_failed_ && caught_interrupt() == 0;
  // Complete: on the disk under the temporary name, then under the
  // target's name.
  if (target_ && written) written = out_.sync();
  written = out_.close() && written;
  if (target_ && written) {
    written = caught_interrupt() == 0 && file_ops().rename(written_name_.c_str(), output_name_.c_str()) == 0;
    if (written) {
      forget_own_file(written_name_);
      sync_folder(folder_of(output_name_));
    }
  }
  StageStatus status = StageStatus::ok;
  if (reopen_failed_) status = StageStatus::input_missing;
  else if (read_failed) status = StageStatus::read_failed;
  else if (!written) status = StageStatus::write_failed;
  // An incomplete output must not pass for a settings file; an older
  // target of the name stays as it was.
  if (status != StageStatus::ok) {
    file_ops().unlink(written_name_.c_str());
    forget_own_file(written_name_);
  }
  return status;
}

}  // namespace brovik
