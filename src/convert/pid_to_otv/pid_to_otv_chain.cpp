// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/pid_to_otv/pid_to_otv_chain.h"

#include <string>

#include "convert/pid_to_otv/build_otv_from_pid.h"
#include "convert/pid_to_otv/report.h"
#include "run/format_check_stages.h"
#include "run/chain.h"
#include "run/file_names.h"

namespace brovik {

// Runs the conversion from the prompted source name to the printed report. The name checks come
// before the first stage, so a clash ends the chain with nothing built; the target is taken before
// the check that compares its file with the source.
ChainResult run_pid_to_otv_chain(RunState& run, Console& console) {
  read_source_name(run, console, "   Easy - bin? ");
  if (source_is_temporary_file(run, console)) return ChainResult::failed;
  take_target(run, Chain::pid_to_otv);
  if (source_is_target_file(run, console, run.target.file)) return ChainResult::failed;
  if (work_file_names_taken(run, console)) return ChainResult::failed;
  run_stage(run, console, build_otv_from_pid, run.source_name, kTmpBin);
  // A refused source can leave header bytes in kTmpBin, so that file goes before the chain fails.
  if (source_refused(run, console)) {
    remove_temp_file(console, kTmpBin);
    return ChainResult::failed;
  }
  const OtvChecksResult checks = run_otv_checks(run, console);
  clear_with_banner(run, console);
  write_pid_report(console, run, checks.target);
  remove_temp_file(console, kTmpBin);
  remove_temp_file(console, kBinTmp);
  return result_after(checks.last);
}

}  // namespace brovik
