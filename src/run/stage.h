// SPDX-License-Identifier: GPL-3.0-or-later
// A stage as the chains run it: a small value, a function and its plan
// (the check stages' numbers; none for the others), and what the stage sets
// in the run's results before its files are opened (a first stage clears
// its verdict on the source, whatever becomes of the files). The function
// is handed its two files already opened (io/stage.h), the run's
// selections (fixed) and its results, and the console; the files are
// closed for it, and their close gives the stage's status.
#pragma once

#include <string>
#include <variant>

#include "console/console.h"
#include "formats/check_plans.h"
#include "io/stage.h"
#include "run/run_state.h"

namespace brovik {

// The plan of a check stage; none for the other stages.
using StagePlan = std::variant<std::monostate, WordCheckPlan, ByteSumPlan, ByteCheckPlan>;

// What a stage is handed.
struct StageContext {
  const RunSelections& chosen;
  RunResults& results;
  Console& console;
  StageFiles& files;  // open: the input for reading, the output created
  const StagePlan& plan;
};

using StageFunction = void (*)(StageContext& stage);
using StageStart = void (*)(RunResults& results);

struct Stage {
  // A function of no plan that sets nothing beforehand is a stage as it is.
  constexpr Stage(StageFunction f, StagePlan p = {}, StageStart s = nullptr) : function(f), plan(p), start(s) {}
  StageFunction function;
  StagePlan plan;
  StageStart start;  // nullptr: nothing
};

// The start of a chain's first stage: the source counts as sound until the
// stage finds otherwise.
void clear_source_verdict(RunResults& results);

// Sets what the stage sets beforehand, opens the stage's input (input_name)
// and output (output_name), hands the stage its files and closes them; the
// stage's status: input_missing or
// output_not_created when the files cannot be opened (the function does
// not run), else what closing them says; then `refusal` (when given) says
// what the file system answered, also when a write to the output failed
// (FileAttempt::write). No status line: run_stage() (run/chain.h)
// writes it.
StageStatus call_stage(RunState& run, Console& console, const Stage& stage, const std::string& input_name,
                       const std::string& output_name, FileRefusal* refusal = nullptr);

}  // namespace brovik
