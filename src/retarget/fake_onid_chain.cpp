#include "retarget/fake_onid_chain.h"

namespace brovik {

// Not built yet: the chain's stages arrive with their own change.
void run_fake_onid_chain(RunState& /*run*/, Console& /*console*/) {}

}  // namespace brovik
