// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/chain.h"

#include "formats/source_hints.h"
#include "formats/target_table.h"
#include "io/byte_stream.h"
#include "io/file_ops.h"
#include "io/interrupt.h"
#include "io/stale_files.h"
#include "io/work_files.h"
#include "run/file_names.h"
#include "run/file_reasons.h"
#include "run/source_kind.h"
#include "run/interrupts.h"
#include "run/problem_lines.h"

namespace brovik {

const std::string_view kBannerLine = "   ***  Brovik v0.09 - das Brovik-Team  ***";

void clear_with_banner(RunResults& run, Console& console) {
  console.clear();
  if (!console.clears()) return;
  hide_problem_lines(run);
  console.line(kBannerLine);
  console.line_end();
}

StageStatus run_stage(RunState& run, Console& console, const Stage& stage, const std::string& input,
                      const std::string& output, Wording wording) {
  catch_interrupts(console);
  FileRefusal refusal;
  const StageStatus status = call_stage(run, console, stage, input, output, &refusal);
  // A typed source with a work file's name that this run did not write is
  // not even opened; why it is missing is said as for any typed source.
  if (status == StageStatus::input_missing && !refusal.refused() && input == run.source_name)
    refusal = ByteStream::open_read(input).refusal();
  // An interrupted stage ends the run here, before its status line.
  end_if_interrupted(console);
  write_status_line(run, console, status, wording);
  if (refusal.attempt == FileAttempt::read && input == run.source_name && !run.source_refusal_shown) {
    run.source_refusal_shown = true;
    write_refusal_line(run, console, input, refusal);
  } else if (refused_by_folder(refusal)) {
    // A name the user never chose: the folder is what to mend.
    write_folder_refusal_lines(run, console);
  } else if (refusal.attempt == FileAttempt::create || refusal.attempt == FileAttempt::replace ||
             refusal.attempt == FileAttempt::write) {
    write_refusal_line(run, console, output, refusal);
  }
  if (status != StageStatus::ok) {
    // The chain goes on, so a failed stage must leave no temporary file
    // behind that a later stage would take for this stage's work: the
    // earlier image it read, or an older one under its output's name.
    for (const std::string* name : {&input, &output}) {
      if (*name == kTmpBin || *name == kBinTmp) remove_work_file(*name);
    }
  }
  return status;
}

void take_target(RunSelections& run, Chain chain) { run.target = target_of(run.target_row, chain); }

namespace {

// Whether the name is that of a file some chain writes as its target.
bool is_target_name(std::string_view name) {
  for (const TargetRow& row : kTargetRows) {
    for (const ChainTarget& target : row.chains) {
      if (!target.file.empty() && target.file == name) return true;
    }
  }
  return false;
}

}  // namespace

void read_source_name(RunState& run, Console& console, std::string_view prompt) {
  if (!run.source_name_given) {
    console.text(prompt);
    run.source_name = console.read_line().value_or(std::string());
  }
  // One chain at a time in the folder: before any file is looked at.
  if (run.folder.lock.holds()) return;
  run.folder.lock = FolderLock::take(".", [&console] {
    console.error_line("   Brovik l\xE4uft schon in diesem Ordner - warte ...");
  });
  if (run.folder.lock.state() == FolderLock::State::unlockable) {
    console.error_line("   Brovik kann andere L\xE4ufe in diesem Ordner nicht ausschlie\xDF" "en (" +
                       lock_failure_words(run.folder.lock.error()) + ")");
    return;
  }
  // No other run is writing here now: a target's temporary file whose
  // process is gone is a leftover (a run killed while it wrote).
  remove_stale_temporaries(".", is_target_name);
}

bool work_file_names_taken(RunState& run, Console& console) {
  bool taken = false;
  for (const char* name : {kTmpBin, kBinTmp}) {
    struct stat st {};
    if (file_ops().lstat(name, &st) != 0) continue;  // nothing there, or nothing to tell: the stages will say
    // Two lines: as one it would not fit the 80 columns.
    console.text("   *** ");
    console.text(name);
    console.line(" gibt es schon (nicht von diesem Lauf) -");
    console.line("       bitte umbenennen oder l\xF6schen ***");
    taken = true;
  }
  if (!taken) run.folder.work_files.begin();
  return taken;
}

void release_folder(RunState& run) {
  run.folder.work_files.end();
  run.folder.lock.release();
}

namespace {

// Whether both names lead to one existing file; a name that cannot be
// looked up, or that is not whole, leads to no file.
bool same_existing_file(const std::string& a, const char* b) {
  if (!is_whole_file_name(a)) return false;
  FileOps& ops = file_ops();
  struct stat sa {}, sb {};
  return ops.stat(a.c_str(), &sa) == 0 && ops.stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool source_is_temporary_file(const RunSelections& run, Console& console) {
  for (const char* temp : {kTmpBin, kBinTmp}) {
    if (same_existing_file(run.source_name, temp)) {
      console.text("   *** ");
      console.text(temp);
      console.line(" ist eine Temp-File von Brovik - bitte umbenennen ***");
      return true;
    }
  }
  return false;
}

bool source_is_target_file(const RunSelections& run, Console& console, std::string_view target) {
  const std::string name(target);
  if (!same_existing_file(run.source_name, name.c_str())) return false;
  console.text("   *** ");
  console.text(name);
  console.line(" ist die Zieldatei - bitte umbenennen ***");
  return true;
}

bool source_is_file(const RunSelections& run, std::string_view name) {
  return same_existing_file(run.source_name, std::string(name).c_str());
}

bool source_refused(const RunState& run, Console& console) {
  if (!run.source_invalid) return false;
  console.line("   Die Quell.bin ist fehlerhaft!!");
  const SourceHint* hint = find_source_hint(recognise_file(run.source_name), run.source_format, run.target_row);
  if (hint != nullptr) console.line(run.source_name_given ? hint->command_line : hint->menu_line);
  return true;
}

void remove_temp_file(Console& console, const std::string& name) {
  ByteStream file = ByteStream::open_read(name);
  if (file.status() != kStreamOk) {
    note_work_file_gone(name);
    console.text("Cannot find ");
    console.line(name);
    return;
  }
  file.close();
  if (!remove_work_file(name)) {
    console.text("   *** ");
    console.text(name);
    console.line(" kann nicht gel\xF6scht werden ***");
  }
}

}  // namespace brovik
