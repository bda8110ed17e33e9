// Fixture of the layer check: includes that core may have, and lines that only look like
// includes. Never compiled.
#include "core/Leaky.h"
#include "services/Anything.h"
#include <level/NotOurs.h>
// #include "level/Commented.h" is a comment, not an include
const char* text = "#include \"menus/InAString.h\"";
