// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/stage.h"

#include <cerrno>

#include "io/file_ops.h"
#include "io/interrupt.h"
#include "io/work_files.h"

namespace brovik {

mode_t StageFiles::source_mode() const {
  const WorkFileState state = work_file_state(input_name_);
  return state.kind == WorkFileState::Kind::written ? state.source_mode : in_.opened_mode();
}

namespace {

// Makes way for a work file output: a file this run wrote there goes; a
// name that leads nowhere is free. Anything else under the name (a file
// this run did not write, a link, a FIFO) stays as it is: false, with why.
// Outside a chain's session (a stage called on its own) the caller answers
// for the name: whatever has it goes.
bool clear_work_file_name(const std::string& name, FileRefusal& why) {
  FileOps& ops = file_ops();
  if (work_file_state(name).kind == WorkFileState::Kind::unknown) {
    if (ops.unlink(name.c_str()) == 0 || errno == ENOENT) return true;
    why = {FileAttempt::create, errno};
    return false;
  }
  struct stat st {};
  if (ops.lstat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      why = {FileAttempt::create, errno};
      return false;
    }
    note_work_file_gone(name);
    return true;
  }
  if (!holds_this_runs_file(name)) {
    why = {FileAttempt::create, EEXIST};
    return false;
  }
  if (!remove_work_file(name)) {
    why = {FileAttempt::create, errno};
    return false;
  }
  return true;
}

}  // namespace

StageStatus StageFiles::open(const std::string& input_name, const std::string& output_name) {
  input_name_ = input_name;
  output_name_ = output_name;
  other_read_failed_ = false;
  discard_output_ = false;
  refusal_ = {};
  write_error_ = 0;
  // A work file that holds no image of this run is not even opened.
  const WorkFileState input_state = work_file_state(input_name);
  if (input_state.kind == WorkFileState::Kind::nothing || input_state.kind == WorkFileState::Kind::left)
    return StageStatus::input_missing;
  if (input_state.kind == WorkFileState::Kind::written) {
    // The name must still lead to the file this run's latest stage wrote
    // there, as it was written: another file, or the same one changed since,
    // is not this run's image. The image is then read through the file that
    // stage wrote, kept open, not through the name.
    ByteStream written = take_work_file(input_name);
    FileIdentity named;
    if (const FileRefusal why = look_up_file(input_name, named); why.refused()) {
      refusal_ = why;
      return StageStatus::input_missing;
    }
    if (!(named == input_state.file)) return StageStatus::read_failed;
    in_ = written.is_open() ? std::move(written) : ByteStream::open_read(input_name);
  } else {
    in_ = ByteStream::open_read(input_name);
  }
  if (in_.status() != kStreamOk) {
    refusal_ = in_.refusal();
    return StageStatus::input_missing;
  }
  if (input_state.kind == WorkFileState::Kind::written && !(in_.identity() == input_state.file)) {
    in_.close();
    return StageStatus::read_failed;
  }
  target_ = !is_work_file(output_name);
  if (target_) {
    const StageStatus s = target_writer_.create(output_name, &in_, source_mode());
    if (s != StageStatus::ok) {
      refusal_ = target_writer_.refusal();
      in_.close();
    }
    return s;
  }
  if (!is_whole_file_name(output_name)) refusal_ = {FileAttempt::create, EINVAL};
  if (!is_whole_file_name(output_name) || !may_replace(output_name, &in_, &refusal_) ||
      !clear_work_file_name(output_name, refusal_)) {
    in_.close();
    return StageStatus::output_not_created;
  }
  out_ = ByteStream::create(output_name, ByteStream::Access::read_back);
  if (out_.status() != kStreamOk) {
    refusal_ = out_.refusal();
    in_.close();
    return StageStatus::output_not_created;
  }
  note_own_file(output_name, out_.device(), out_.inode());
  return StageStatus::ok;
}

void StageFiles::rewind_input() { in_.rewind(); }

StageStatus StageFiles::close() {
  // The input read from its first to its last walk is the file as it was
  // opened, and it still holds what was read.
  const bool read_failed = in_.is_open() && (in_.read_failed() || other_read_failed_ || !in_.still_as_read());
  const mode_t from = source_mode();
  in_.close();
  if (target_) {
    if (!target_writer_.is_open()) return StageStatus::ok;
    const bool written = target_writer_.finish(!read_failed && !discard_output_);
    if (read_failed) return StageStatus::read_failed;
    if (discard_output_) return caught_interrupt() == 0 ? StageStatus::ok : StageStatus::write_failed;
    if (!written) write_error_ = target_writer_.write_error();
    return written ? StageStatus::ok : StageStatus::write_failed;
  }
  if (!out_.is_open()) return StageStatus::ok;
  // Written whole: kept open, for the next stage to read.
  if (!read_failed && !discard_output_ && caught_interrupt() == 0 && out_.turn_to_reading()) {
    note_work_file_written(output_name_, std::move(out_), from);
    return StageStatus::ok;
  }
  if (!read_failed && !discard_output_) write_error_ = out_.write_error();
  out_.close();
  // An incomplete output must not pass for a settings file.
  discard_work_file(output_name_, out_.identity());
  if (read_failed) return StageStatus::read_failed;
  return discard_output_ && caught_interrupt() == 0 ? StageStatus::ok : StageStatus::write_failed;
}

}  // namespace brovik
