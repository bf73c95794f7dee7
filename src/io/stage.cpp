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

StageStatus StageFiles::open(const std::string& input_name, const std::string& output_name) {
  input_name_ = input_name;
  output_name_ = output_name;
  other_read_failed_ = false;
  discard_output_ = false;
  refusal_ = {};
  // A work file that holds nothing of this run is not even opened.
  const WorkFileState input_state = work_file_state(input_name);
  if (input_state.kind == WorkFileState::Kind::nothing) return StageStatus::input_missing;
  in_ = ByteStream::open_read(input_name);
  if (in_.status() != kStreamOk) {
    refusal_ = in_.refusal();
    return StageStatus::input_missing;
  }
  // Another file than the one this run wrote there, or one of another
  // length, is not this run's image.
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
  if (!is_whole_file_name(output_name) || !may_replace(output_name, &in_, &refusal_)) {
    in_.close();
    return StageStatus::output_not_created;
  }
  // Whatever the name holds goes first; if it cannot, the name holds
  // nothing of this run.
  if (!remove_work_file(output_name)) {
    refusal_ = {FileAttempt::create, errno};
    in_.close();
    return StageStatus::output_not_created;
  }
  out_ = ByteStream::create(output_name);
  if (out_.status() != kStreamOk) {
    refusal_ = out_.refusal();
    in_.close();
    return StageStatus::output_not_created;
  }
  note_own_file(output_name);
  return StageStatus::ok;
}

void StageFiles::rewind_input() { in_.rewind(); }

StageStatus StageFiles::close() {
  // The input read from its first to its last walk is the file as it was
  // opened.
  const bool read_failed = in_.is_open() && (in_.read_failed() || !in_.unchanged() || other_read_failed_);
  const mode_t from = source_mode();
  in_.close();
  if (target_) {
    if (!target_writer_.is_open()) return StageStatus::ok;
    const bool written = target_writer_.finish(!read_failed && !discard_output_);
    if (read_failed) return StageStatus::read_failed;
    if (discard_output_) return caught_interrupt() == 0 ? StageStatus::ok : StageStatus::write_failed;
    return written ? StageStatus::ok : StageStatus::write_failed;
  }
  if (!out_.is_open()) return StageStatus::ok;
  FileIdentity written_file;
  bool written =
      !read_failed && !discard_output_ && caught_interrupt() == 0 && out_.written_identity(written_file);
  written = out_.close() && written;
  if (written) {
    note_work_file_written(output_name_, written_file, from);
    return StageStatus::ok;
  }
  // An incomplete output must not pass for a settings file.
  file_ops().unlink(output_name_.c_str());
  forget_own_file(output_name_);
  note_work_file_gone(output_name_);
  if (read_failed) return StageStatus::read_failed;
  return discard_output_ && caught_interrupt() == 0 ? StageStatus::ok : StageStatus::write_failed;
}

}  // namespace brovik
