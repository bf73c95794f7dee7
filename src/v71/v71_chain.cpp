#include "v71/v71_chain.h"

namespace brovik {

// Not built yet: the chain's stages arrive with their own change.
void run_v71_chain(RunState& /*run*/, Console& /*console*/) {}

}  // namespace brovik
