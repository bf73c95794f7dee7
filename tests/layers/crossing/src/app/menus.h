#include "editor/server.h"  // a header of app that both programs may include, using the editor
