// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/format_check_stages.h"

#include "run/chain.h"
#include "run/file_names.h"

namespace brovik {

// Each stage reads the file the one before it wrote, so the order is fixed: the byte sum has to
// cover the stored WordCheck, and the last stage stores the sum left in run.byte_sum.
OtvChecksResult run_otv_checks(RunState& run, Console& console) {
  const otv::Form form = run.target.image.form;
  // This status can be dropped: a failure leaves no bin.tmp of this run, so the next stage fails
  // too.
  run_stage(run, console, otv_word_check(form), kTmpBin, kBinTmp);
  OtvChecksResult result;
  result.last = run_stage(run, console, otv_byte_sum(form), kBinTmp, kTmpBin);
  if (const std::string_view file = run.target.file; !file.empty()) {
    result.last = run_stage(run, console, otv_byte_check(form), kTmpBin, std::string(file));
    result.target = target_file_after(result.last);
  }
  return result;
}

}  // namespace brovik
