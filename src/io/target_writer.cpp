// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/target_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_ops.h"
#include "io/interrupt.h"

namespace brovik {

namespace {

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
std::string temporary_name(const std::string& name, int attempt) {
  std::string temporary = name;
  temporary.append(".").append(std::to_string(getpid()));
  if (attempt > 0) temporary.append("-").append(std::to_string(attempt));
  temporary.append(".tmp");
  return temporary;
}

// The umask, which cannot be read without being set.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool may_replace(const std::string& name, const ByteStream* input, FileRefusal* why) {
  FileRefusal refusal;
  struct stat named {};
  bool may = false;
  if (file_ops().stat(name.c_str(), &named) != 0) {
    may = errno == ENOENT;
    if (!may) refusal = {FileAttempt::create, errno};
  } else if (input != nullptr && input->is_file(named)) {
    may = false;  // the output is the input: no refusal a user could mend
  } else if (S_ISDIR(named.st_mode)) {
    refusal = {FileAttempt::create, EISDIR};
  } else {
    may = true;
  }
  if (why != nullptr) *why = refusal;
  return may;
}

StageStatus TargetWriter::create(const std::string& name, const ByteStream* input, mode_t new_file_mode) {
  name_ = name;
  temporary_.clear();
  refusal_ = {};
  if (!is_whole_file_name(name)) {
    refusal_ = {FileAttempt::create, EINVAL};
    return StageStatus::output_not_created;
  }
  if (!may_replace(name, input, &refusal_)) return StageStatus::output_not_created;
  // What the name holds itself: an existing file keeps its bits, and one the
  // user may not write is not replaced.
  FileOps& ops = file_ops();
  struct stat own {};
  if (ops.lstat(name.c_str(), &own) != 0) {
    if (errno != ENOENT) {
      refusal_ = {FileAttempt::create, errno};
      return StageStatus::output_not_created;
    }
    final_mode_ = new_file_mode & 0777 & ~current_umask();
  } else if (S_ISREG(own.st_mode)) {
    if (ops.access(name.c_str(), W_OK) != 0) {
      refusal_ = {FileAttempt::replace, errno};
      return StageStatus::output_not_created;
    }
    final_mode_ = own.st_mode & 07777;
  } else {
    final_mode_ = new_file_mode & 0777 & ~current_umask();  // a link is replaced by a new file
  }
  // A name of this process's own; one left by another run of the same
  // process id is not taken over, the next number is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = temporary_name(name, attempt);
    out_ = ByteStream::create(temporary_);
    if (out_.status() == kStreamOk || errno != EEXIST) break;
  }
  if (out_.status() != kStreamOk) {
    refusal_ = out_.refusal();
    temporary_.clear();
    return StageStatus::output_not_created;
  }
  note_own_file(temporary_, out_.device(), out_.inode());
  write_error_ = 0;
  return StageStatus::ok;
}

bool TargetWriter::finish(bool complete) {
  if (temporary_.empty()) return false;
  bool written = complete && !out_.write_failed() && caught_interrupt() == 0;
  // Complete: its bits once every byte is written (owner-only while it was
  // written; before the fsync, which then stores them with the bytes), on
  // the disk under the temporary name, then under the target's name.
  if (written) out_.set_mode(final_mode_);
  if (written) written = out_.sync();
  written = out_.close() && written;
  if (complete && !written) write_error_ = out_.write_error();
  if (written) {
    written = caught_interrupt() == 0 && file_ops().rename(temporary_.c_str(), name_.c_str()) == 0;
    if (!written && caught_interrupt() == 0) write_error_ = errno;
  }
  if (written) {
    forget_own_file(temporary_);
    sync_folder(folder_of(name_));
  } else {
    // An incomplete file must not pass for a settings file.
    remove_if_same_file(temporary_.c_str(), out_.device(), out_.inode());
    forget_own_file(temporary_);
  }
  temporary_.clear();
  return written;
}

StageStatus write_target_file(const std::string& name, std::span<const std::uint8_t> bytes, mode_t new_file_mode) {
  TargetWriter target;
  if (const StageStatus s = target.create(name, nullptr, new_file_mode); s != StageStatus::ok) return s;
  target.out().write_range(bytes);
  return target.finish(true) ? StageStatus::ok : StageStatus::write_failed;
}

}  // namespace brovik
