// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/templates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace brovik {

namespace {

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string installed_template_folder() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string program(exe, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  return program.substr(0, slash) + "/../share/brovik";
}

TemplateFile find_template(const std::string& name) {
  if (is_regular_file(name)) return {name, false};
  const std::string folder = installed_template_folder();
  if (folder.empty()) return {};
  const std::string installed = folder + "/" + name;
  if (!is_regular_file(installed)) return {};
  // Shown to the user as the file system names it, without the "..".
  char resolved[PATH_MAX];
  if (::realpath(installed.c_str(), resolved) != nullptr) return {resolved, true};
  return {installed, true};
}

}  // namespace brovik
