#include "menus/PressHandler.h"

namespace hs {

void PressHandler::Reflect(TypeBuilder<PressHandler>& t) { t.Field("OnPress", &PressHandler::OnPress); }

}  // namespace hs
