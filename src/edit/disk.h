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

// The file's identity; false when it cannot be looked up.
bool identity_of(const std::string& path, Identity& identity);

// Reads a regular file whole (at most `limit` bytes). False with why not.
bool read_whole(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes, std::string& why);

// Writes the bytes as a new file of the name, which must not exist yet:
// created exclusively and readable by the owner alone while written, then
// stored (fsync), given `mode`, and its folder stored. On failure nothing of
// it is left. False with why not.
bool write_new_file(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode, std::string& why);

// Writes the bytes as the file of the name, as a conversion writes its
// target: under a temporary name of its own in the same folder, stored,
// then renamed over the name, and the folder stored; an existing file keeps
// its permission bits, a new one gets `mode`. On failure the file of the
// name is as it was. False with why not; true with a `why` when the file
// was written but the folder could not be stored after the rename.
bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode, std::string& why);

// The folder of a path ("." for a bare name) and its last part.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
// The path of `name` in `folder`.
std::string path_in(const std::string& folder, const std::string& name);
// Whether anything (a file, a folder, a link) has the name.
bool name_taken(const std::string& path);

}  // namespace brovik::edit
