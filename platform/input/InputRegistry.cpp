#include "platform/input/InputRegistry.h"

#include "platform/engine/Systems.h"
#include "platform/input/InputSystem.h"

namespace hs {

// Input has no components; it registers its system, which every engine run gets.
void RegisterInputComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  SystemFactories::Add("input", 100, [](Engine& engine) { return std::make_unique<InputSystem>(engine); });
}

}  // namespace hs
