// The switch of interface input for a scene: while event systems exist, pointer events reach the
// interface only when one of them is active and enabled (a scene may switch input off during a
// transition this way). Without any event system the interface always receives them.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class EventSystem final : public Component {};

}  // namespace hs
