/*
 * Ties physics into the engine: the body type enum and the component types go into the registry
 * under their names, and a factory for PhysicsWorld goes to the system factories. Later calls do
 * nothing.
 */
#include "platform/physics/PhysicsRegistry.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/physics/SpringJoint2D.h"

namespace hs {

void RegisterPhysicsComponents() {
  // The flag lasts as long as the process, so the names are registered once however many engines
  // are started.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnum<RigidbodyType2D>({{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
  auto& r = Registry();
  r.Register<Rigidbody2D>("Rigidbody2D");
  r.Register<CircleCollider2D>("CircleCollider2D");
  r.Register<BoxCollider2D>("BoxCollider2D");
  r.Register<PolygonCollider2D>("PolygonCollider2D");
  r.Register<EdgeCollider2D>("EdgeCollider2D");
  r.Register<HingeJoint2D>("HingeJoint2D");
  r.Register<DistanceJoint2D>("DistanceJoint2D");
  r.Register<SpringJoint2D>("SpringJoint2D");
  r.Register<SoftBody>("SoftBody");
  // Only the recipe is stored here; a world is made when the factory is run with an engine.
  SystemFactories::Add("physics", 200, [](Engine& engine) { return std::make_unique<PhysicsWorld>(engine); });
}

}  // namespace hs
