// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_v71/v71_chain.h"

#include "convert/otv_to_v71/max71_structure.h"
#include "convert/otv_to_v71/report.h"
#include "run/format_check_stages.h"
#include "run/chain.h"
#include "run/file_names.h"

namespace brovik {

// The chain runs for every source number. A source its first stage
// refuses ends it: no check stage, no report, no target file.
ChainResult run_v71_chain(RunState& run, Console& console) {
  read_source_name(run, console, "   OTV-BIN (alt) - bin? ");
  take_target(run, Chain::v71);
  const std::string max71_bin(run.target.file);
  if (source_is_temporary_file(run, console)) return ChainResult::failed;
  if (source_is_target_file(run, console, max71_bin)) return ChainResult::failed;
  if (work_file_names_taken(run, console)) return ChainResult::failed;
  run_stage(run, console, build_max71_structure, run.source_name, kTmpBin);
  if (source_refused(run, console)) {
    remove_temp_file(console, kTmpBin);
    return ChainResult::failed;
  }

  clear_with_banner(run, console);
  console.line("  WordCheck MATRIX71");
  run_stage(run, console, max71_word_check, kTmpBin, kBinTmp, Wording::temp);
  run_stage(run, console, max71_byte_sum, kBinTmp, kTmpBin, Wording::temp);
  const StageStatus last = run_stage(run, console, max71_byte_check, kTmpBin, max71_bin, Wording::temp);

  clear_with_banner(run, console);
  write_v71_report(console, run, target_file_after(last));

  remove_temp_file(console, kTmpBin);
  remove_temp_file(console, kBinTmp);
  return result_after(last);
}

}  // namespace brovik
