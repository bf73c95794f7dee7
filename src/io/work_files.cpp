// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/work_files.h"

#include <cerrno>
#include <map>

#include "io/file_ops.h"
#include "io/interrupt.h"

namespace brovik {

namespace {

// The run's word on the names, and the files kept open for them, while a
// session lasts.
struct Record {
  bool active = false;
  std::map<std::string, WorkFileState> names;
  std::map<std::string, ByteStream> kept;
};
Record& record() {
  static Record r;
  return r;
}

}  // namespace

void WorkFileSession::begin() {
  Record& r = record();
  r.active = true;
  r.names.clear();
  r.kept.clear();
  r.names[kTmpBin].kind = WorkFileState::Kind::nothing;
  r.names[kBinTmp].kind = WorkFileState::Kind::nothing;
  begun_ = true;
}

void WorkFileSession::end() noexcept {
  if (!begun_) return;
  Record& r = record();
  r.active = false;
  r.names.clear();
  r.kept.clear();
  begun_ = false;
}

void note_work_file_written(const std::string& name, ByteStream&& file, mode_t source_mode) {
  Record& r = record();
  if (!r.active) {
    file.close();
    return;
  }
  WorkFileState& state = r.names[name];
  state.kind = WorkFileState::Kind::written;
  state.file = file.identity();
  state.source_mode = source_mode;
  r.kept[name] = std::move(file);
}

void note_work_file_gone(const std::string& name) {
  Record& r = record();
  if (!r.active) return;
  r.names[name] = WorkFileState{WorkFileState::Kind::nothing, {}, 0};
  r.kept.erase(name);
}

WorkFileState work_file_state(const std::string& name) {
  const Record& r = record();
  if (!r.active) return {};
  const auto it = r.names.find(name);
  return it != r.names.end() ? it->second : WorkFileState{};
}

ByteStream take_work_file(const std::string& name) {
  Record& r = record();
  const auto it = r.kept.find(name);
  if (it == r.kept.end()) return {};
  ByteStream file = std::move(it->second);
  r.kept.erase(it);
  return file;
}

namespace {

bool is_this_runs(const WorkFileState& state) {
  return state.kind == WorkFileState::Kind::written || state.kind == WorkFileState::Kind::left;
}

// Whether st is the file of the state: an image written whole must also
// have its length and times still (a file of another that took its inode
// after it was deleted has other times); of a file left, only its device
// and inode are known.
bool is_file_of(const WorkFileState& state, const struct stat& st) {
  if (state.kind == WorkFileState::Kind::written) return identity_of(st) == state.file;
  return static_cast<std::uint64_t>(st.st_dev) == state.file.device &&
         static_cast<std::uint64_t>(st.st_ino) == state.file.inode;
}

}  // namespace

bool holds_this_runs_file(const std::string& name) {
  const WorkFileState state = work_file_state(name);
  if (!is_this_runs(state)) return false;
  struct stat st {};
  return file_ops().lstat(name.c_str(), &st) == 0 && is_file_of(state, st);
}

bool remove_work_file(const std::string& name) {
  const WorkFileState state = work_file_state(name);
  note_work_file_gone(name);
  if (!is_this_runs(state)) return true;
  FileOps& ops = file_ops();
  struct stat st {};
  bool removed = true;
  if (ops.lstat(name.c_str(), &st) != 0) {
    removed = errno == ENOENT;
  } else if (is_file_of(state, st)) {
    removed = ops.unlink(name.c_str()) == 0 || errno == ENOENT;
  }
  const int error = errno;
  if (removed) {
    forget_own_file(name);
  } else {
    Record& r = record();
    r.names[name] = WorkFileState{WorkFileState::Kind::left, state.file, 0};
  }
  errno = error;  // why it could not be removed, for the caller
  return removed;
}

bool discard_work_file(const std::string& name, const FileIdentity& file) {
  Record& r = record();
  if (!r.active) {
    // Outside a session the stage's own output goes all the same.
    const bool removed = remove_if_same_file(name.c_str(), file.device, file.inode);
    if (removed) forget_own_file(name);
    return removed;
  }
  r.kept.erase(name);
  r.names[name] = WorkFileState{WorkFileState::Kind::left, file, 0};
  return remove_work_file(name);
}

}  // namespace brovik
