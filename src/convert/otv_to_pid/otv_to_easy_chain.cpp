// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_pid/otv_to_easy_chain.h"

#include <string>

#include "convert/otv_to_pid/easy_extraction.h"
#include "convert/otv_to_pid/easy_full_size.h"
#include "convert/otv_to_pid/report.h"
#include "run/format_check_stages.h"
#include "run/chain.h"
#include "run/file_names.h"

namespace brovik {

ChainResult run_otv_to_easy_chain(RunState& run, Console& console) {
  const std::string tmp_bin = kTmpBin;
  const std::string bin_tmp = kBinTmp;
  read_source_name(run, console, "   Matrix/McZap - bin? ");
  take_target(run, Chain::otv_to_easy);
  const std::string easy_bin(run.target.file);
  if (source_is_temporary_file(run, console)) return ChainResult::failed;
  if (source_is_target_file(run, console, easy_bin)) return ChainResult::failed;
  if (work_file_names_taken(run, console)) return ChainResult::failed;
  clear_with_banner(run, console);
  console.line("    bitte warten...");
  console.line_end();
  console.line("    Transponder-Liste:");
  console.line_end();

  run_stage(run, console, extract_otv_for_easy, run.source_name, tmp_bin);
  // The copy runs whatever the first stage found; only the checks wait for a sound source.
  run_stage(run, console, copy_with_transponder_count, tmp_bin, bin_tmp);
  ChainResult result = ChainResult::failed;
  if (!source_refused(run, console)) {
    run_stage(run, console, easy_word_check, bin_tmp, tmp_bin);
    run_stage(run, console, easy_byte_sum, tmp_bin, bin_tmp);
    const StageStatus last = run_stage(run, console, easy_byte_check, bin_tmp, easy_bin);
    clear_with_banner(run, console);
    write_easy_report(console, run, target_file_after(last));
    result = result_after(last);
  }
  remove_temp_file(console, tmp_bin);
  remove_temp_file(console, bin_tmp);
  return result;
}

}  // namespace brovik
