#include "editor/server.h"  // the editor's program using the editor: allowed
