// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik edit [--port N] DATEI`: the editor, a page in the browser served
// by Brovik itself on 127.0.0.1 (editor/run_editor.h). A build without the
// editor (BROVIK_EDITOR=OFF) knows the command and says in one line that
// it lacks it (exit status 2).
#pragma once

#include "inspect/command_line.h"

namespace brovik {

// The command's row of the command line.
const inspect::Command& edit_command();

}  // namespace brovik
