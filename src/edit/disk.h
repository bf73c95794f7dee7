// SPDX-License-Identifier: GPL-3.0-or-later
// The edit model's files: the opened file read whole, what tells whether it
// changed on disk, and the new files a save writes. Every call goes through
// the file-operations seam (io/file_ops.h), so that tests can fail any of
// them. Texts are Windows-1252.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace brovik::edit {

// What tells one state of a file on disk from another: the file (device,
// inode), its size and its times. A write through the name or in place
// changes the times; a new file of the name changes the inode.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  mode_t mode = 0;  // its permission bits

  bool same_as(const Identity& other) const;
};

// Why a call failed (its errno), in the user's words.
std::string reason_of(int error);

// The file's identity; false when it cannot be looked up (errno says why).
bool identity_of(const std::string& path, Identity& identity);

// Reads a regular file whole (at most `limit` bytes). False with why not.
bool read_whole(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes, std::string& why);

// Writes the bytes as the file of the name, as a conversion writes its
// target (io/target_writer.h): under a temporary name of this process's
// own, stored, renamed over the name, the folder stored; an existing file
// keeps its permission bits, a new one gets `new_file_mode` less the umask.
// On failure the file of the name is as it was and no temporary file is
// left. False with why not.
bool write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes, mode_t new_file_mode,
                      std::string& why);

// Removes what saves of the file `path` that were killed left in its
// folder: the temporary files of the file and of its backups
// ("NAME.<pid>.tmp", "NAME.bak.<pid>.tmp", "NAME.bak.1.<pid>.tmp", ...)
// whose process is gone (io/stale_files.h). The caller holds the folder's
// lock.
void remove_stale_saves(const std::string& path);

// The folder of a path ("." for a bare name) and its last part.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
// The path of `name` in `folder`.
std::string path_in(const std::string& folder, const std::string& name);
// Whether anything (a file, a folder, a link) has the name.
bool name_taken(const std::string& path);

}  // namespace brovik::edit
