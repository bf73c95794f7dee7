#include "app/main_flow.h"  // a tool using the program
