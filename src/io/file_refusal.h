// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file could not be opened or created: what was tried with it and
// what the file system answered. The io layer notes it where it gives up
// on a file; the words for it are the run's (run/file_reasons.h).
#pragma once

#include <cstdint>

namespace brovik {

enum class FileAttempt : std::uint8_t {
  none,     // nothing was refused, or nothing that a user could mend (the output is the input)
  read,     // opening an existing file to read it
  create,   // making a new file in its folder
  replace,  // putting a new file in the place of an existing one
  write,    // writing the bytes of a file being made, storing them, or giving it its name
};

struct FileRefusal {
  FileAttempt attempt = FileAttempt::none;
  // The errno of the call that refused it; EISDIR for a folder found where
  // a file was wanted, EINVAL for a name that is not whole (a NUL byte).
  int error = 0;
  // It exists but is no regular file (a FIFO, a device, a socket); error is 0.
  bool not_regular = false;

  bool refused() const { return attempt != FileAttempt::none; }
};

}  // namespace brovik
