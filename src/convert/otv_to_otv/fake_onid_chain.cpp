// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/fake_onid_chain.h"

#include "convert/otv_to_otv/reader_chain.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_otv/report.h"

namespace brovik {

// Supplies the prompt, reader stage, target and report of this chain; run_reader_chain sets the
// order of steps and removes the temporary files.
ChainResult run_fake_onid_chain(RunState& run, Console& console) {
  return retarget::run_reader_chain(
      run, console,
      {"   Matrix/McZap/JSTV - bin? ", retarget_with_fake_onids, Chain::fake_onid, write_fake_onid_report});
}

}  // namespace brovik
