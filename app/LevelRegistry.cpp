/*
 * Adds the level folder's component types to the shared registry, each under a string equal to its
 * class name. RegisterGameComponents calls it after the core group and before the menus. It keeps
 * no run-once flag, so a second direct call would register all of them again. A new level
 * component needs both its header and a Register line here.
 */
#include "app/GameRegistry.h"

#include "level/Background.h"
#include "level/Blob.h"
#include "level/Burst.h"
#include "level/CameraMover.h"
#include "level/Chain.h"
#include "level/Door.h"
#include "level/EyePupil.h"
#include "level/Flash.h"
#include "level/Flower.h"
#include "level/Hint.h"
#include "level/InputManager.h"
#include "level/MoveObjectByPoints.h"
#include "level/Portal.h"
#include "level/RopeCreator.h"
#include "level/SmartEye.h"
#include "level/StandAloneOnly.h"
#include "level/Unblocker.h"
#include "level/UnscaledTimeParticle.h"
#include "level/Universe.h"
#include "level/Weight.h"
#include "level/WeightNail.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterLevelComponents() {
  // Held by reference, so the calls below act on the shared registry itself.
  ComponentRegistry& r = Registry();
  r.Register<Universe>("Universe");
  r.Register<Background>("Background");
  r.Register<CameraMover>("CameraMover");
  r.Register<Flash>("Flash");
  r.Register<UnscaledTimeParticle>("UnscaledTimeParticle");
  r.Register<Hint>("Hint");
  r.Register<Blob>("Blob");
  r.Register<Burst>("Burst");
  r.Register<SmartEye>("SmartEye");
  r.Register<RopeCreator>("RopeCreator");
  r.Register<Chain>("Chain");
  r.Register<Weight>("Weight");
  r.Register<WeightNail>("WeightNail");
  r.Register<InputManager>("InputManager");
  r.Register<Flower>("Flower");
  r.Register<Portal>("Portal");
  r.Register<Door>("Door");
  r.Register<Unblocker>("Unblocker");
  r.Register<MoveObjectByPoints>("MoveObjectByPoints");
  r.Register<EyePupil>("EyePupil");
  r.Register<StandAloneOnly>("StandAloneOnly");
}

}  // namespace hs
