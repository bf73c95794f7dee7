// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files that a process of Brovik left behind when it was killed
// (SIGKILL, a crash): a target being written ("<name>.<pid>.tmp", also
// "<name>.<pid>-<n>.tmp", io/target_writer.h) whose process is gone.
//
// Only the caller knows which names are its own (the targets of the
// conversions, the file an editor saves and its backups): it says so of
// the name before ".<pid>.tmp". A file of such a name is removed when it is
// a regular file and no process of that id exists any more (kill(pid, 0)
// fails with ESRCH; EPERM means a process of another user has the id: it
// is alive). This process's own id is left alone: its files are on the
// list of own files (io/interrupt.h). The caller must hold the folder's
// lock (io/folder_lock.h), so that no other run of Brovik in the folder is
// writing; a process of another machine on a shared folder cannot be seen.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace brovik {

// Removes the leftovers in `folder` whose name before ".<pid>.tmp" (or
// ".<pid>-<n>.tmp") `is_own` accepts. A folder that cannot be listed, and
// a file that cannot be removed, is no failure: nothing is said.
void remove_stale_temporaries(const std::string& folder, const std::function<bool(std::string_view)>& is_own);

// The name a leftover's temporary stood for: "McZap.bin" for
// "McZap.bin.123.tmp" and "McZap.bin.123-2.tmp", with the process id in
// `pid`; empty when the name is none of those forms.
std::string_view temporary_base(std::string_view name, long& pid);

}  // namespace brovik
