// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/templates.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "io/byte_stream.h"
#include "io/file_ops.h"

namespace brovik {

std::string installed_template_folder() {
  char exe[PATH_MAX];
  const ssize_t n = file_ops().readlink("/proc/self/exe", exe);
  if (n <= 0) return {};
  // readlink writes no terminating null, so the length has to come from its result.
  std::string program(exe, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  // A program at /usr/bin/brovik gives /usr/bin/../share/brovik.
  return program.substr(0, slash) + "/../share/brovik";
}

TemplateFile find_template(const std::string& name) {
  FileOps& ops = file_ops();
  struct stat st {};
  // A name found here wins over the installed template even when it is no regular file, for
  // example a folder: it is then marked unreadable instead of being passed over.
  if (ops.stat(name.c_str(), &st) == 0) return {name, false, !S_ISREG(st.st_mode)};
  // Only a name that does not exist leads on to the installed template. With another error, such
  // as EACCES, the user's own file may be there and must not be silently replaced.
  if (errno != ENOENT) return {name, false, true};
  const std::string folder = installed_template_folder();
  if (folder.empty()) return {};
  const std::string installed = folder + "/" + name;
  if (ops.stat(installed.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Shown to the user as the file system names it, without the "..".
  char resolved[PATH_MAX];
  // When resolving fails, the path with ".." is returned, which names the same file.
  if (ops.realpath(installed.c_str(), resolved) != nullptr) return {resolved, true};
  return {installed, true};
}

TemplateBytes read_template(const std::string& name, std::span<std::uint8_t> dst) {
  TemplateBytes t;
  t.file = find_template(name);
  // Zeroed before the first return, so that the caller never sees old bytes in dst when no
  // template is found or opened.
  std::fill(dst.begin(), dst.end(), std::uint8_t{0});
  if (t.file.path.empty()) return t;
  if (t.file.unreadable) {
    t.read = TemplateRead::unreadable;
    return t;
  }
  ByteStream file = ByteStream::open_read(t.file.path);
  if (!file.is_open()) {
    t.read = TemplateRead::unreadable;
    return t;
  }
  // The count is not needed here: the stream's own state, asked below, tells a failed read from a
  // short one.
  file.read_range(dst);
  // Read once more when read: a template changed while it was read is no
  // template the run can take.
  if (file.read_failed() || !file.still_as_read()) {
    // Wipes what the read already put into dst, so no part of a rejected template is used.
    std::fill(dst.begin(), dst.end(), std::uint8_t{0});
    t.read = TemplateRead::unreadable;
  } else {
    // A short template keeps the bytes it had in dst.
    t.read = file.status() == kStreamOk ? TemplateRead::complete : TemplateRead::missing_or_short;
  }
  file.close();
  return t;
}

std::string unreadable_template_line(const std::string& name) { return "   *** " + name + " nicht lesbar ***"; }

// The path goes into the line's name field, not its text, so that the console shows it as a path.
ProblemLine installed_template_line(const std::string& name, const std::string& path) {
  std::string before = "   ";
  before.append(name).append(" aus ");
  return ProblemLine(std::move(before), path, "");
}

}  // namespace brovik
