// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file could not be opened or created, in the user's words: one
// table from what was tried and the file system's answer (io/file_refusal.h)
// to German words, and the line that names the file with them.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "io/file_refusal.h"
#include "run/run_state.h"

namespace brovik {

// The words for a refusal (Windows-1252), e.g. "gibt es nicht"; for an
// answer the table has no words for, "Fehler " and the error's symbolic
// name ("Fehler EIO"), the same in every locale. Empty when nothing was
// refused.
std::string refusal_words(const FileRefusal& refusal);

// Why the working folder's lock could not be taken (io/folder_lock.h), for
// the line that says so: "Ordner nicht lesbar" for a folder that cannot be
// opened, "keine Sperren auf diesem Laufwerk" where the file system has no
// locks, else the error's symbolic name as above.
std::string lock_failure_words(int error);

// Writes `   "<name>": <words>` as a problem line (run/problem_lines.h):
// the name as the file system holds it, between double quotes so that
// blanks at its ends show.
void write_refusal_line(RunResults& run, Console& console, std::string_view name, const FileRefusal& refusal);

// Whether the refusal is the working folder's: it did not let the run
// create a name there (a work file, a target's temporary name, tmp.dvb),
// which the user never chose.
bool refused_by_folder(const FileRefusal& refusal);

// Says it of the folder, once in a run, as two problem lines:
// `   Ordner "<path>": keine Schreibrechte -` (the folder's full path, as
// the console shows paths) and `   Brovik in einem Ordner starten, in dem
// Sie schreiben d\xFCrfen`.
void write_folder_refusal_lines(RunResults& run, Console& console);

}  // namespace brovik
