// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/target_mapping.h"

namespace brovik {

bool map_target_number(RunState& run) {
  run.model_variant = kModelPlain;
  run.layout_rev = kLayoutStandard;
  run.ca_variant = kCaNormal;
  // Each test sees the value left by the tests before it.
  std::uint8_t& t = run.target_code;
  if (t == 6) run.ca_variant = kCaConax;  // Matrix S Conax
  if (t == 7) {                    // Matrix Action S
    t = kTargetMatrix;
    run.model_variant = kModelAction;
  }
  if (t == 13) {  // Matrix CW ID35
    t = kTargetMatrix;
    run.model_variant = kModelCw;
    run.layout_rev = kLayoutLater;
  }
  if (t == 9) {  // Matrix Action S up to 03testf
    t = kTargetMatrix;
    run.model_variant = kModelAction;
    run.layout_rev = kLayoutLater;
  }
  if (t == 8) {  // Matrix up to 70testw
    t = kTargetMatrix67;
    run.layout_rev = kLayoutLater;
  }
  if (t == 10) {  // Matrix JSTV from v3.1
    t = kTargetJstv;
    run.layout_rev = kLayoutLater;
  }
  if (t == 11) {  // Gx box 2 MB with SX software
    t = 6;
    run.ca_variant = kCaGsx2Mb;
  }
  if (t == 12) {  // Gx box 4 MB with SX software
    t = 6;
    run.ca_variant = kCaGsx4Mb;
  }
  const bool v71 = t == kTargetMatrixV71;
  if (t == 6) t = kTargetConaxGsx;  // menu 6 and the values left by 11 and 12
  return v71;
}

}  // namespace brovik
