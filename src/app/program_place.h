// SPDX-License-Identifier: GPL-3.0-or-later
// Where Brovik's two programs find each other. `brovik` lies in bin/ and
// the editor's program, brovik-editor, in libexec/brovik/ (as the build
// was configured: BROVIK_EDITOR_FROM_BIN and BROVIK_BIN_FROM_EDITOR are
// the paths from one folder to the other); in the build tree both lie in
// one folder. Each is looked for from the running program's own place
// (/proc/self/exe, read through the file-operations seam, as the installed
// templates are found), the installed place first, so that a moved
// installation finds its own.
#pragma once

#include <string>

namespace brovik {

inline constexpr const char* kEditorProgramName = "brovik-editor";
inline constexpr const char* kBrovikProgramName = "brovik";

struct ProgramPlace {
  std::string path;    // the program found, else the installed place looked at
  std::string beside;  // the other place looked at (the running program's folder)
  bool found = false;  // a regular file at `path`
};

// For brovik: its editor's program.
ProgramPlace find_editor_program();
// For the editor's program: the brovik whose `brovik convert` the page
// runs when brovik did not name itself (the editor's program started on
// its own, as the tests do).
ProgramPlace find_brovik_program();

}  // namespace brovik
