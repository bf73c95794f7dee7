// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/reader_chain.h"

#include <string>

#include "run/format_check_stages.h"
#include "run/file_names.h"

namespace brovik::retarget {

// Runs one chain from the name prompt to its result. A source that is a temporary file or the
// target, or a clash of work file names, ends it before the reader runs. Otherwise the reader
// fills kTmpBin, and the checks and the report follow only if the source is not refused.
ChainResult run_reader_chain(RunState& run, Console& console, const ReaderChain& chain) {
  read_source_name(run, console, chain.prompt);
  if (source_is_temporary_file(run, console)) return ChainResult::failed;
  take_target(run, chain.chain);
  if (source_is_target_file(run, console, run.target.file)) return ChainResult::failed;
  if (work_file_names_taken(run, console)) return ChainResult::failed;
  console.line_end();
  console.line("   File wird gelesen, bitte warten...");
  run_stage(run, console, chain.reader, run.source_name, kTmpBin);
  console.line_end();
  // A refused source keeps this value and still reaches the removal of kTmpBin below.
  ChainResult result = ChainResult::failed;
  if (!source_refused(run, console)) {
    clear_with_banner(run, console);
    console.line("   File wird geschrieben, bitte warten...");
    console.line_end();
    const OtvChecksResult checks = run_otv_checks(run, console);
    chain.report(console, run, checks.target);
    remove_temp_file(console, kBinTmp);
    result = result_after(checks.last);
  }
  remove_temp_file(console, kTmpBin);
  return result;
}

}  // namespace brovik::retarget
