// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/stale_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "io/file_ops.h"

namespace brovik {

namespace {

// False for empty text too, so "a..tmp" and "a.12-.tmp" are refused and the number conversion
// below gets at least one digit.
bool all_digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// Whether no process has the id any more.
bool process_gone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

// Parses from the end backwards. The result is a view into `name`, so it lives only as long as
// that text; `pid` is written only on a match.
std::string_view temporary_base(std::string_view name, long& pid) {
  constexpr std::string_view kTail = ".tmp";
  if (name.size() <= kTail.size() || name.substr(name.size() - kTail.size()) != kTail) return {};
  std::string_view rest = name.substr(0, name.size() - kTail.size());
  // The last dot counts, so "a.b.12.tmp" gives "a.b"; a dot in front would leave an empty base,
  // which means no match.
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string_view id = rest.substr(dot + 1);
  if (const std::size_t dash = id.find('-'); dash != std::string_view::npos) {
    if (!all_digits(id.substr(dash + 1))) return {};
    id = id.substr(0, dash);
  }
  // A process id has at most 10 digits and no leading zero.
  if (!all_digits(id) || id.size() > 10 || id.front() == '0') return {};
  pid = std::stol(std::string(id));
  return rest.substr(0, dot);
}

void remove_stale_temporaries(const std::string& folder, const std::function<bool(std::string_view)>& is_own) {
  FileOps& ops = file_ops();
  std::vector<std::string> names;
  if (ops.list_folder(folder.c_str(), names) != 0) return;
  const long self = static_cast<long>(::getpid());
  for (const std::string& name : names) {
    long pid = 0;
    const std::string_view base = temporary_base(name, pid);
    // Ten digits can exceed a pid_t: 4294967297 would be narrowed to 1 in process_gone() and ask
    // about the wrong process.
    if (base.empty() || pid == self || pid > 0x7FFFFFFFL || !is_own(base)) continue;
    const std::string path = folder == "." ? name : folder + "/" + name;
    struct stat st {};
    // lstat does not follow links, so a link with a matching name is skipped.
    if (ops.lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (process_gone(pid)) ops.unlink(path.c_str());
  }
}

}  // namespace brovik
