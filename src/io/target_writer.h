// SPDX-License-Identifier: GPL-3.0-or-later
// A target file: written under a name of its own and put under the
// target's name only when complete, so that it appears whole or not at all.
//
// The file is written under a temporary name of this process's own in the
// same folder ("<name>.<pid>.tmp", created exclusively), readable by its
// owner alone while it is written; when complete it is stored on the disk
// (fsync), given its permission bits, renamed over the target's name and
// the folder's entries are stored too. An existing file of the target's
// name keeps its permission bits; a new one gets those the caller names
// (a stage names its source's) less the umask, as cp gives a copy. On any
// failure the temporary file is deleted and an existing file of the name
// is kept exactly as it was; a link of the name is replaced, never written
// through. While it exists, the temporary file is on the run's list of own
// files (io/interrupt.h), so that an interrupt deletes it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "io/byte_stream.h"
#include "io/stage_status.h"

namespace brovik {

// Whether a file may be created in the name's place: not when the name
// leads (also through a link) to the open file `input`, nor when it leads
// to a folder or cannot be looked up. A name that leads nowhere (yet) is
// free, also a link that leads nowhere. When it may not, `why` (if given)
// says why: nothing refused when the name leads to the input.
bool may_replace(const std::string& name, const ByteStream* input, FileRefusal* why = nullptr);

class TargetWriter {
 public:
  // Judges the name as it is, before anything is created, then creates the
  // temporary file. The name may not be replaced (see may_replace) nor be
  // an existing file the user may not write: output_not_created, and
  // nothing is created. `new_file_mode`: the permission bits of a target
  // that does not exist yet, before the umask.
  StageStatus create(const std::string& name, const ByteStream* input, mode_t new_file_mode);

  ByteStream& out() { return out_; }
  bool is_open() const { return out_.is_open(); }
  // Why create() gave output_not_created.
  const FileRefusal& refusal() const { return refusal_; }

  // When `complete` and nothing failed: stores the file, gives it its bits
  // and its name; true then. Else deletes the temporary file and returns
  // false; so does an interrupt noted before the rename. The older target
  // is kept on every failure.
  bool finish(bool complete);
  // Why a finish(true) gave false: the errno of the write, flush, fsync,
  // close or rename that failed (0 when unknown, or interrupted).
  int write_error() const { return write_error_; }

 private:
  std::string name_;
  std::string temporary_;
  mode_t final_mode_ = 0;
  FileRefusal refusal_;
  int write_error_ = 0;
  ByteStream out_;
};

// Writes the bytes as the whole file `name`, as a stage writes a target:
// ok, output_not_created or write_failed.
StageStatus write_target_file(const std::string& name, std::span<const std::uint8_t> bytes, mode_t new_file_mode);

}  // namespace brovik
