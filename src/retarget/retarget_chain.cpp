#include "retarget/retarget_chain.h"

#include "otv/otv_checks.h"
#include "retarget/retarget_layout.h"
#include "retarget/retarget_stages.h"
#include "run/chain.h"
#include "run/file_names.h"
#include "run/reports.h"

namespace brovik {

namespace {

using namespace retarget;

// The target file of the chosen box; nullptr when no file belongs to the
// selection (target code 60 typed directly).
const char* retarget_file(const RunState& run) {
  if (run.target_code == kTargetMatrix && run.model_variant == kModelPlain) return "Matrix65.bin";
  if (run.target_code == kTargetMcZap) return "McZap.bin";
  if (run.target_code == kTargetMatrix67 && run.layout_rev == kLayoutStandard) return "Matrix69.bin";
  if (run.target_code == kTargetJstv) return "JSTV.bin";
  if (run.target_code == kTargetMatrix && run.model_variant == kModelCw) return "Matrix35CW.bin";
  if (run.target_code == kTargetMatrix && run.model_variant == kModelAction) return "Action.bin";
  if (run.target_code == kTargetConaxGsx && run.ca_variant == kCaConax) return "Conax.bin";
  if (run.target_code == kTargetConaxGsx && run.ca_variant == kCaGsx2Mb) return "GSX_2MB.bin";
  if (run.target_code == kTargetConaxGsx && run.ca_variant == kCaGsx4Mb) return "GSX_4MB.bin";
  if (run.target_code == kTargetMatrix67 && run.layout_rev == kLayoutLater) return "Matrix70w.bin";
  return nullptr;
}

}  // namespace

void run_retarget_chain(RunState& run, Console& console) {
  read_source_name(run, console, "   Matrix/McZap/JSTV/Action - bin? ");
  console.line_end();
  console.line("   File wird gelesen, bitte warten...");
  run_stage(run, console, retarget_otv_image, run.source_name, kTmpBin);
  console.line_end();
  if (run.source_invalid) {
    console.line("   Die Quell.bin ist fehlerhaft!!");
  } else {
    clear_with_banner(console);
    console.line("   File wird geschrieben, bitte warten...");
    console.line_end();
    run_stage(run, console, otv_word_check, kTmpBin, kBinTmp);
    run_stage(run, console, otv_byte_sum, kBinTmp, kTmpBin);
    if (const char* target = retarget_file(run)) run_stage(run, console, otv_byte_check, kTmpBin, target);
    write_retarget_report(console, run);
    remove_temp_file(console, kBinTmp);
  }
  remove_temp_file(console, kTmpBin);
}

}  // namespace brovik
