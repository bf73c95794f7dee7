#include "convert/otv_to_otv/retarget_chain.h"

#include "convert/otv_to_otv/reader_chain.h"
#include "convert/otv_to_otv/retarget_layout.h"
#include "convert/otv_to_otv/retarget_stages.h"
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
  run_reader_chain(run, console,
                   {"   Matrix/McZap/JSTV/Action - bin? ", retarget_otv_image, retarget_file, write_retarget_report});
}

}  // namespace brovik
