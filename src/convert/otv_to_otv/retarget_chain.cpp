// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/otv_to_otv/retarget_chain.h"

#include "convert/otv_to_otv/reader_chain.h"
#include "convert/otv_to_otv/retarget_stages.h"
#include "convert/otv_to_otv/report.h"

namespace brovik {

// Supplies only what is particular to this chain; the braces fill ReaderChain by position, so
// their order must follow its members: prompt, reader, chain, report.
ChainResult run_retarget_chain(RunState& run, Console& console) {
  return retarget::run_reader_chain(
      run, console,
      {"   Matrix/McZap/JSTV/Action - bin? ", retarget_otv_image, Chain::retarget, write_retarget_report});
}

}  // namespace brovik
