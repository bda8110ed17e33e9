// Fixture of the layer check: a header of core that includes only what core may. Never compiled.
#pragma once

#include "audio/SoundManager.h"
#include "platform/engine/Component.h"
