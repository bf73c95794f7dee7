#include "run/chain.h"
