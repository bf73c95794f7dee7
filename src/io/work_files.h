// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own work files in the working folder: the pair of
// temporary images that the chains pass an image through, and what the run
// knows of what their names hold.
//
// A stage reads only what this run wrote. From a chain's start (when it
// has its source's name) the run remembers, per work file name, the file
// its latest stage wrote there: device, inode and length, and the
// permission bits of the file the image came from (the chain's source),
// which a new target gets in the end. After a failed stage, or a removal
// that failed, the name holds nothing of this run. A stage whose input is
// such a name gives status 1 without opening it, as for a missing input; a
// file under the name that is not the remembered one, or has another
// length, gives status 4 (io/stage.h). A name the run has no word on (a
// stage called outside a chain, by a test) is opened as any input.
//
// Like the list of own files (io/interrupt.h), this is process state that
// the io layer keeps for the run, which it cannot see; one chain runs at a
// time in a process.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

#include "io/byte_stream.h"

namespace brovik {

inline constexpr const char* kTmpBin = "tmp.bin";  // temporary image, first of the pair
inline constexpr const char* kBinTmp = "bin.tmp";  // temporary image, second of the pair

// Whether the path's last part is one of the work files' names.
inline bool is_work_file(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  return last == kTmpBin || last == kBinTmp;
}

// What the run knows of a work file's name.
struct WorkFileState {
  enum class Kind { unknown, nothing, written } kind = Kind::unknown;
  FileIdentity file;         // written: the file and its length
  mode_t source_mode = 0;    // written: the bits of the file the image came from
};

// The time the run keeps its word on the work files: from begin() (a chain
// has its source's name; tmp.bin and bin.tmp hold nothing of this run yet)
// to end() or the session's end. Outside a session nothing is noted.
class WorkFileSession {
 public:
  WorkFileSession() = default;
  WorkFileSession(WorkFileSession&& other) noexcept : begun_(std::exchange(other.begun_, false)) {}
  WorkFileSession& operator=(WorkFileSession&& other) noexcept {
    if (this != &other) {
      end();
      begun_ = std::exchange(other.begun_, false);
    }
    return *this;
  }
  ~WorkFileSession() { end(); }

  void begin();
  void end() noexcept;

 private:
  bool begun_ = false;
};

// The latest stage wrote this file under the name.
void note_work_file_written(const std::string& name, const FileIdentity& file, mode_t source_mode);
// The name holds nothing of this run (a stage failed, or it is removed or
// about to be written anew).
void note_work_file_gone(const std::string& name);
// What the run knows of the name.
WorkFileState work_file_state(const std::string& name);

// Deletes the work file of the name (a file that is not there is no
// failure) and notes that the name holds nothing of this run, also when
// the deletion fails. True when the name is free now; else errno says why.
bool remove_work_file(const std::string& name);

}  // namespace brovik
