// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_place.h"

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string_view>

#include "io/file_ops.h"

namespace brovik {

namespace {

// The folder of the running program; "" when the kernel does not say.
std::string own_folder() {
  char exe[PATH_MAX];
  const ssize_t n = file_ops().readlink("/proc/self/exe", exe);
  if (n <= 0) return {};
  const std::string program(exe, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : program.substr(0, slash);
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return file_ops().stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `name` in the folder `to` (relative to the running program's folder), or
// beside the running program.
ProgramPlace find_program(std::string_view to, const char* name) {
  ProgramPlace place;
  const std::string folder = own_folder();
  if (folder.empty()) return place;
  place.path = (std::filesystem::path(folder) / to / name).lexically_normal().string();
  place.beside = (std::filesystem::path(folder) / name).string();
  if (is_regular_file(place.path)) {
    place.found = true;
  } else if (is_regular_file(place.beside)) {
    place.path = place.beside;
    place.found = true;
  }
  return place;
}

}  // namespace

ProgramPlace find_editor_program() { return find_program(BROVIK_EDITOR_FROM_BIN, kEditorProgramName); }

ProgramPlace find_brovik_program() { return find_program(BROVIK_BIN_FROM_EDITOR, kBrovikProgramName); }

}  // namespace brovik
