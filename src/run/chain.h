// SPDX-License-Identifier: GPL-3.0-or-later
// The chain procedure: how a chain calls its stages and the steps that all
// chains share.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "io/stage.h"
#include "run/run_state.h"
#include "run/stage.h"
#include "run/status_line.h"

namespace brovik {

// What became of a chain that ran. It failed when its source was refused
// (a temporary file, or one that failed a check of its first stage) or when
// the last stage it ran did not return ok; a failed stage makes every later
// stage fail too, as none gets an image to work on.
enum class ChainResult : std::uint8_t { succeeded, failed };

// The result of a chain that was not refused, from its last stage.
constexpr ChainResult result_after(StageStatus last_stage) {
  return last_stage == StageStatus::ok ? ChainResult::succeeded : ChainResult::failed;
}

// The banner line, written after every clearing of the window.
extern const std::string_view kBannerLine;

// Clear: clears the window, then writes the banner line and a blank line.
// The problem lines written so far are hidden by it (run/problem_lines.h).
// On a console that does not clear (a log), nothing but the end of a begun
// line, and nothing is hidden.
void clear_with_banner(RunResults& run, Console& console);

// Runs the stage on its two files as call_stage() does (run/stage.h), then
// writes the status line for the status it gave. When a file could not be
// opened or created, a line follows that names it and says why
// (run/file_reasons.h): for the typed source only the first time, for an
// output every time (a target, and a work file whose folder refused it);
// where the folder did not let the run create a name in it, two lines that
// say so of the folder take that line's place, once in the run. When the
// stage failed, the temporary files among its two files are
// deleted and hold nothing of this run, also when they cannot be deleted,
// so that the following stages report a missing input instead of working
// on an earlier or older image.
StageStatus run_stage(RunState& run, Console& console, const Stage& stage, const std::string& input,
                      const std::string& output, Wording wording = Wording::file);

// Takes what the chain makes of the typed row (formats/target_table.h)
// into run.target; the chain does so before its first stage.
void take_target(RunSelections& run, Chain chain);

// Read a name: writes the prompt (no line end) and reads one line into
// source_name (the empty name at end of input). A name given on the
// command line is neither asked for nor read. Then the chain holds the
// working folder: it takes the folder's lock (io/folder_lock.h), waiting
// for another run there after a line on the error channel that says so.
// Where the lock cannot be taken, a line on the error channel says that
// other runs in the folder are not kept out, and why, and the chain goes
// on. With the lock held, the temporary files of targets that a killed run
// left behind are removed (io/stale_files.h).
void read_source_name(RunState& run, Console& console, std::string_view prompt);

// True, after a line for each, when "tmp.bin" or "bin.tmp" already names
// something (a file, a link, a folder) that this run did not write: the
// chain, which needs both, must not run, and whatever has the name stays
// as it is. Else the run keeps its word on the work files from now on
// (io/work_files.h). A chain that passes its image through the work files
// asks this after its tests of the typed source's name, before its first
// stage.
bool work_file_names_taken(RunState& run, Console& console);

// The chain's end: lets the folder's lock go and forgets the work files.
void release_folder(RunState& run);

// True, after a line saying so, when the typed source is one of the
// temporary files "tmp.bin" and "bin.tmp" (by name or through a link): the
// chain would overwrite and then delete it, so it must not run.
bool source_is_temporary_file(const RunSelections& run, Console& console);

// True, after a line saying so, when the typed source is the chain's target
// file (by name or through a link): the chain would replace it with its
// result, so it must not run.
bool source_is_target_file(const RunSelections& run, Console& console, std::string_view target);

// Whether the typed source and the name lead to one existing file.
bool source_is_file(const RunSelections& run, std::string_view name);

// Whether the chain's first stage refused its source (source_invalid):
// then after the line that says the source is faulty and, for a file
// recognised as a format Brovik knows, the line that says what it is and
// what takes it (formats/source_hints.h), in the words of the menus, or of
// `brovik convert` when the name came with the command line.
bool source_refused(const RunState& run, Console& console);

// Removes a temporary file: "Cannot find " and its name when it does not
// exist, else deletes it if this run wrote it (a line when it cannot); a
// file of another under the name is left as it is. Either way the name
// holds nothing of this run afterwards.
void remove_temp_file(Console& console, const std::string& name);

}  // namespace brovik
