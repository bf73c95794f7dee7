// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/stage.h"

namespace brovik {

void clear_source_verdict(RunResults& results) { results.source_invalid = false; }

StageStatus call_stage(RunState& run, Console& console, const Stage& stage, const std::string& input_name,
                       const std::string& output_name, FileRefusal* refusal) {
  // Runs before the open, so that a failed open cannot leave an earlier chain's verdict standing.
  if (stage.start != nullptr) stage.start(run);
  StageFiles files;
  if (const StageStatus s = files.open(input_name, output_name); s != StageStatus::ok) {
    if (refusal != nullptr) *refusal = files.refusal();
    return s;
  }
  // The same run is passed twice: as its const selections and as its writable results.
  StageContext context{run, run, console, files, stage.plan};
  stage.function(context);
  const StageStatus status = files.close();
  // In every other case after a successful open the caller's refusal keeps the value it came with.
  if (status == StageStatus::write_failed && files.write_error() != 0 && refusal != nullptr)
    *refusal = {FileAttempt::write, files.write_error()};
  return status;
}

}  // namespace brovik
