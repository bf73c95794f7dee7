#include "convert/pid_to_otv/pid_to_otv_chain.h"

#include <string>

#include "convert/pid_to_otv/build_otv_from_pid.h"
#include "formats/otv_checks.h"
#include "formats/otv_layout.h"
#include "run/chain.h"
#include "run/file_names.h"
#include "run/reports.h"

namespace brovik {

namespace {

// The target file of the chosen target; empty when no file belongs to it
// (target code 60 typed directly).
std::string target_file(const RunState& run) {
  switch (run.target_code) {
    case kTargetMatrix:
      if (run.model_variant == kModelPlain) return "Matrix65.bin";
      if (run.model_variant == kModelCw) return "Matrix35CW.bin";
      if (run.model_variant == kModelAction) return "Action.bin";
      return {};
    case kTargetMcZap: return "McZap.bin";
    case kTargetMatrix67: return "Matrix69.bin";  // for either layout
    case kTargetJstv: return "JSTV.bin";
    case kTargetConaxGsx:
      if (run.ca_variant == kCaConax) return "Conax.bin";
      if (run.ca_variant == kCaGsx2Mb) return "GSX_2MB.bin";
      if (run.ca_variant == kCaGsx4Mb) return "GSX_4MB.bin";
      return {};
    default: return {};
  }
}

}  // namespace

void run_pid_to_otv_chain(RunState& run, Console& console) {
  read_source_name(run, console, "   Easy - bin? ");
  if (source_is_temporary_file(run, console)) return;
  run_stage(run, console, build_otv_from_pid, run.source_name, kTmpBin);
  if (run.source_invalid) {
    console.line("   Die Quell.bin ist fehlerhaft!!");
    remove_temp_file(console, kTmpBin);
    return;
  }
  run_stage(run, console, otv_word_check, kTmpBin, kBinTmp);
  run_stage(run, console, otv_byte_sum, kBinTmp, kTmpBin);
  if (const std::string target = target_file(run); !target.empty())
    run_stage(run, console, otv_byte_check, kTmpBin, target);
  clear_with_banner(console);
  write_pid_report(console, run);
  remove_temp_file(console, kTmpBin);
  remove_temp_file(console, kBinTmp);
}

}  // namespace brovik
