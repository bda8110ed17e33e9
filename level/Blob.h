// A jelly character, the Boy or the Girl: idle face loop, eyes that follow the partner, flower
// collection, the in-love connection that wins the level, the pop on a spike that loses it, and
// the teleport sequence portals start.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace hs {

class Animator;
class Rigidbody2D;
class SoftBody;

class Blob final : public Component {
 public:
  static void Reflect(TypeBuilder<Blob>& t);

  Ref<SoftBody> softBody;   ///< the soft body on the same object (first frame)
  Ref<Blob> otherBlob;      ///< the partner (first frame)
  Template hearts;          ///< the hearts effect made when the blobs connect (tagged "Hearts", with a body)
  Ref<Animator> ani;        ///< the face animation; integer parameter "state"
  Ref<GameObject> eye;      ///< turned toward the partner; may be empty
  Template burst;           ///< the pop effect made at death (carries a Burst)
  Ref<GameObject> trail;    ///< the motion trail, hidden during a teleport
  bool isTeleported = false;
  bool isInLove = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

  /// Starts the teleport sequence to a world position.
  void DoTeleport(Vec2 pos);
  /// Creates the hearts, ties both blobs to them and wins the level.
  void ConnectBlobs(Rigidbody2D* rb1, Rigidbody2D* rb2);
  /// The pop: burst effect, sound, and the soft body goes.
  void DoDead();
  /// The unsigned angle from +x to (to − from) in degrees, negated when `to` is lower.
  static float AngleBetweenPoints(Vec2 from, Vec2 to);

 private:
  Routine Idle();
  Routine Teleport(Vec2 pos);
  Rigidbody2D* CentralBody(const Blob* blob) const;
  void SetState(int state);
  bool dead_ = false;  // several parts touch a spike in one step: pop once
};

}  // namespace hs
