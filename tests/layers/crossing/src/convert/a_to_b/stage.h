#include "convert/c_to_d/stage.h"  // another conversion
