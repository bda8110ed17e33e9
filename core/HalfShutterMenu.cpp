/*
 * Makes the members Menu reflects available here, adding none.
 */
#include "core/HalfShutterMenu.h"

#include "platform/engine/Registry.h"

namespace hs {

void HalfShutterMenu::Reflect(TypeBuilder<HalfShutterMenu>& t) { t.Inherit<Menu>(); }

}  // namespace hs
