#include "pid/otv_to_easy_chain.h"

namespace brovik {

// Not built yet: the chain's stages arrive with their own change.
void run_otv_to_easy_chain(RunState& /*run*/, Console& /*console*/) {}

}  // namespace brovik
