// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/work_files.h"

#include <cerrno>
#include <map>

#include "io/file_ops.h"
#include "io/interrupt.h"

namespace brovik {

namespace {

// The run's word on the names, while a session lasts.
struct Record {
  bool active = false;
  std::map<std::string, WorkFileState> names;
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
  // Both names get an entry, so that work_file_state() answers nothing for them until a stage's
  // file is noted; a name without an entry gives unknown.
  r.names[kTmpBin].kind = WorkFileState::Kind::nothing;
  r.names[kBinTmp].kind = WorkFileState::Kind::nothing;
  begun_ = true;
}

void WorkFileSession::end() noexcept {
  // A session that never began, or was moved from, leaves the shared record alone, since another
  // session may be using it.
  if (!begun_) return;
  Record& r = record();
  r.active = false;
  r.names.clear();
  begun_ = false;
}

void note_work_file_written(const std::string& name, const FileIdentity& file, mode_t source_mode) {
  Record& r = record();
  if (!r.active) return;
  WorkFileState& state = r.names[name];
  state.kind = WorkFileState::Kind::written;
  state.file = file;
  state.source_mode = source_mode;
}

void note_work_file_gone(const std::string& name) {
  Record& r = record();
  if (!r.active) return;
  // The whole entry is replaced, so the identity and source bits of an earlier written state go
  // too.
  r.names[name] = WorkFileState{WorkFileState::Kind::nothing, {}, 0};
}

WorkFileState work_file_state(const std::string& name) {
  const Record& r = record();
  if (!r.active) return {};
  const auto it = r.names.find(name);
  return it != r.names.end() ? it->second : WorkFileState{};
}

bool remove_work_file(const std::string& name) {
  note_work_file_gone(name);
  const bool removed = file_ops().unlink(name.c_str()) == 0 || errno == ENOENT;
  // Taken before forget_own_file(), which may change errno; after a missing file it is ENOENT
  // although the result is true.
  const int error = errno;
  forget_own_file(name);
  errno = error;  // why it could not be removed, for the caller
  return removed;
}

}  // namespace brovik
