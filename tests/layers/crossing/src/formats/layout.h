#include "run/chain.h"  // formats above run
#include "io/stage.h"  // formats taking more of io than the byte order
