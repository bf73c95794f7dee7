// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/target_menu.h"

namespace brovik {

std::uint8_t target_menu_row(const RunState& run) {
  const bool later = run.layout_rev == kLayoutLater;
  switch (run.target_code) {
    case kTargetMatrix:
      // The variant is tested before the layout: kModelAction gives row 9 for kLayoutLater and 7
      // otherwise, while kModelCw gives 13 and any other variant 2, whatever layout_rev holds.
      if (run.model_variant == kModelAction) return later ? 9 : 7;
      if (run.model_variant == kModelCw) return 13;
      return 2;
    case kTargetMcZap: return 3;
    case kTargetMatrix67: return later ? 8 : 4;
    case kTargetJstv: return later ? 10 : 5;
    case kTargetConaxGsx:
      if (run.ca_variant == kCaConax) return 6;
      if (run.ca_variant == kCaGsx2Mb) return 11;
      if (run.ca_variant == kCaGsx4Mb) return 12;
      // A variant that matches none of the three has no row.
      return 0;
    default: return 0;
  }
}

}  // namespace brovik
