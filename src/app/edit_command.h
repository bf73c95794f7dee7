// SPDX-License-Identifier: GPL-3.0-or-later
// `brovik edit [--port N] DATEI`: the editor, a page in the browser served
// on 127.0.0.1 by the editor's program (editor/run_editor.h), a program of
// its own that brovik replaces itself with (exec: the process, its
// signals, its terminal and its exit status stay the same), so that no
// other run of brovik loads the server's libraries. brovik checks the
// command line first; the editor's program takes the same row with one
// more option, --brovik PFAD, the brovik whose `brovik convert` the page
// runs. A build without the editor (BROVIK_EDITOR=OFF), and an
// installation that lacks the editor's program, say so in one line (exit
// status 2).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "inspect/command_line.h"

namespace brovik {

inline constexpr std::string_view kEditPort = "--port";
inline constexpr std::string_view kEditBrovik = "--brovik";

// brovik's row of the command line.
const inspect::Command& edit_command();

// A row of the command edit with these lines of the usage, notes, options
// and run, and the check of --port that both programs' rows share.
inspect::Command edit_row(std::span<const std::string_view> usage, std::span<const std::string_view> notes,
                          std::span<const inspect::OptionSpec> options, inspect::Command::Run run);

// The --port value: 0 (the system chooses; also when none is given) to
// 65535; nullopt for anything else.
std::optional<int> edit_port(const inspect::Arguments& args);

}  // namespace brovik
