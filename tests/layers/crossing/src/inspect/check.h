#include "convert/a_to_b/stage.h"  // the inspector using a conversion
