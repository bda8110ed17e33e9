/*
 * Each ConnectRopeEnd call records a link's body and adds a hinge for it; Disconnect walks that
 * record to cut the ropes, then strips the hinges from the object.
 */
#include "level/Weight.h"

#include "level/Chain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SpringJoint2D.h"

namespace hs {

void Weight::Reflect(TypeBuilder<Weight>& t) {
  t.Field("distanceFromChainEnd", &Weight::distanceFromChainEnd);
  t.Field("useSpring", &Weight::useSpring);
  t.Field("isDisconnected", &Weight::isDisconnected);
  t.Method("Disconnect", &Weight::Disconnect);
}

void Weight::ConnectRopeEnd(Rigidbody2D* endRB) {
  rgbodies.emplace_back(endRB);
  auto* hinge = go().AddComponent<HingeJoint2D>();
  // Automatic anchoring goes off first, so that the connected anchor set below is the one that
  // counts.
  hinge->SetAutoConfigureConnectedAnchor(false);
  hinge->SetConnectedBody(endRB);
  hinge->SetAnchor({0.0f, 0.0f});
  hinge->SetConnectedAnchor({0.0f, -distanceFromChainEnd});
  if (useSpring) {
    auto* spring = go().AddComponent<SpringJoint2D>();
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetConnectedBody(endRB);
  }
}

void Weight::Disconnect() {
  if (!isDisconnected) {
    LogLine("Disconnected");
    // Set before the cutting starts, so any further call skips straight to the hinges.
    isDisconnected = true;
    for (auto& rb : rgbodies) {
      if (Rigidbody2D* body = rb.get()) {
        if (auto* chain = body->GetComponent<Chain>()) chain->Cut();
      }
    }
    rgbodies.clear();
  }
  // This takes every hinge on the object, including one that no rope added, such as a nail's own.
  for (auto* hinge : go().GetComponents<HingeJoint2D>()) {
    // Take the joint out of the world now; the component itself goes at the end of the frame.
    hinge->SetEnabled(false);
    engine().Destroy(hinge);
  }
}

}  // namespace hs
