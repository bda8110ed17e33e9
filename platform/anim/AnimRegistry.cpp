/*
 * Makes the Animator component known by name and adds a factory from which the engine can create
 * its AnimationSystem.
 */
#include "platform/anim/AnimRegistry.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"

namespace hs {

void RegisterAnimComponents() {
  Registry().Register<Animator>("Animator");
  SystemFactories::Add("animation", 300, [](Engine&) { return std::make_unique<AnimationSystem>(); });
}

}  // namespace hs
