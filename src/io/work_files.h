// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own work files in the working folder: the pair of
// temporary images that the chains pass an image through, and what the run
// knows of what their names hold.
//
// A stage reads only what this run wrote, and the run removes only what it
// wrote. From a chain's start (when it has its source's name and has made
// sure that neither name holds a file: run/chain.h) the run remembers, per
// work file name, the file its latest stage wrote there: its identity
// (device, inode, length and times) and the permission bits of the file
// the image came from (the chain's source), which a new target gets in the
// end; and it keeps that file open. The next stage reads the image through
// that open file, rewound, not through the name; the name must still lead
// to that file, unchanged, or the stage gives status 4 (io/stage.h). After
// a failed stage, or a removal, the name holds no image of this run: a
// stage whose input is such a name gives status 1 without opening it, as
// for a missing input. A file of this run that could not be removed stays
// the run's (left): a later removal tries again. A name the run has no word
// on (a stage called outside a chain, by a test, or a chain that uses no
// work files) is opened as any input, and a file there is never this run's
// to remove.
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
  // nothing: no file of this run; written: the image the latest stage
  // wrote; left: a file of this run that holds no image (its removal
  // failed).
  enum class Kind { unknown, nothing, written, left } kind = Kind::unknown;
  FileIdentity file;         // written, left: the file (written: its length and times too)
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

// The latest stage wrote this file under the name; `file` is the stream
// it wrote, turned to reading (ByteStream::turn_to_reading), which the run
// keeps open for the stage that reads it. Outside a session the stream is
// closed.
void note_work_file_written(const std::string& name, ByteStream&& file, mode_t source_mode);
// The name holds nothing of this run (a stage failed, or it is removed or
// about to be written anew); the file kept open for it is closed.
void note_work_file_gone(const std::string& name);
// A stage that wrote this file under the name failed: the file holds no
// image, and is removed as remove_work_file() does.
bool discard_work_file(const std::string& name, const FileIdentity& file);
// What the run knows of the name.
WorkFileState work_file_state(const std::string& name);
// The file the latest stage wrote under the name, open for reading at its
// first byte, and taken out of the run's keeping; a stream that is not
// open when there is none (the name holds nothing of this run, or a stage
// took it already).
ByteStream take_work_file(const std::string& name);

// Whether the name leads to a file this run wrote there: the image written
// whole, with its length and times unchanged (a file that took its inode
// after it was deleted is not it), or a file left, by device and inode.
// False when it leads nowhere or to another file.
bool holds_this_runs_file(const std::string& name);

// Deletes the work file of the name if it is a file this run wrote there
// (a name that leads nowhere, or to a file of another, is left as it is).
// Afterwards the name holds no image of this run; when the run's file
// could not be deleted it stays the run's (left). True unless the run's
// file could not be deleted; errno then says why.
bool remove_work_file(const std::string& name);

}  // namespace brovik
