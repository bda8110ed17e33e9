/*
 * Registers OnPress by name, so scene data can fill it.
 */
#include "menus/PressHandler.h"
#include "platform/engine/Registry.h"

namespace hs {

void PressHandler::Reflect(TypeBuilder<PressHandler>& t) { t.Field("OnPress", &PressHandler::OnPress); }

}  // namespace hs
