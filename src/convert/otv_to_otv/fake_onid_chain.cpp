#include "convert/otv_to_otv/fake_onid_chain.h"

#include "convert/otv_to_otv/reader_chain.h"
#include "convert/otv_to_otv/retarget_layout.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "run/reports.h"

namespace brovik {

namespace {

using namespace retarget;

// The target file of the chosen box; nullptr when no file belongs to the selection.
const char* fake_onid_file(const RunState& run) {
  if (run.target_code == kTargetMatrix && run.model_variant == kModelPlain) return "Matrix65.bin";
  if (run.target_code == kTargetMatrix && run.model_variant == kModelCw) return "Matrix35CW.bin";
  if (run.target_code == kTargetMcZap) return "McZap.bin";
  if (run.target_code == kTargetMatrix67) return "Matrix69.bin";
  if (run.target_code == kTargetMatrix && run.model_variant == kModelAction) return "Action.bin";
  if (run.target_code == kTargetJstv) return "JSTV.bin";
  return nullptr;
}

}  // namespace

void run_fake_onid_chain(RunState& run, Console& console) {
  run_reader_chain(run, console,
                   {"   Matrix/McZap/JSTV - bin? ", retarget_with_fake_onids, fake_onid_file, write_fake_onid_report});
}

}  // namespace brovik
