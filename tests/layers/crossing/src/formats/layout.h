#include "run/chain.h"  // formats above run
