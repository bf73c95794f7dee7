#include "convert/a_to_b/stage.h"  // a chain below the conversions
