#include "otv/pid_to_otv_chain.h"

namespace brovik {

// Not built yet: the chain's stages arrive with their own change.
void run_pid_to_otv_chain(RunState& /*run*/, Console& /*console*/) {}

}  // namespace brovik
