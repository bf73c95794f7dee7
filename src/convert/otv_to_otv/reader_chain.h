// SPDX-License-Identifier: GPL-3.0-or-later
// The procedure shared by the re-targeting and FakeONID chains: read the
// source's name, run the chain's reader into "tmp.bin", then either report
// the source as faulty or finish the image into the target file and report.
#pragma once

#include <string_view>

#include "console/console.h"
#include "formats/target_table.h"
#include "run/chain.h"
#include "run/reports.h"
#include "run/run_state.h"

namespace brovik::retarget {

struct ReaderChain {
  std::string_view prompt;         // the name prompt
  Stage reader;                    // the chain's first stage
  Chain chain;                     // the chain, as the target table names it
  void (*report)(Console&, const RunState&, TargetFile);
};

ChainResult run_reader_chain(RunState& run, Console& console, const ReaderChain& chain);

}  // namespace brovik::retarget
