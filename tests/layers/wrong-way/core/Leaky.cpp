// Fixture of the layer check: core reaches up into level. Never compiled.
#include "core/Leaky.h"

#include "level/Blob.h"
#include "platform/engine/Engine.h"
