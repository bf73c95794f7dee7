// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh temporary folder for one test, removed with its contents at the end.
#pragma once

#include <string>

namespace brovik::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Path of a file inside the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Changes the working directory for the lifetime of the object (for stages
// that open fixed names such as "Default.bin").
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::string old_;
};

bool file_exists(const std::string& path);
// The names in a folder, sorted.
std::string list_dir(const std::string& dir);

}  // namespace brovik::test
