/*
 * Runs a blob from its first frame to a win or a pop. Start finds the partner and soft body and
 * launches the idle face loop, and Update keeps the eye on the partner. Contacts then decide the
 * rest: touching the Girl ties both blobs to a hearts object and sets the Universe's isWin, which
 * also ends the idle loop, while a spike leads to DoDead. Teleports run as a coroutine, with
 * isTeleported set until it finishes.
 */
#include "level/Blob.h"

#include "audio/SoundManager.h"
#include "level/Flower.h"
#include "level/Universe.h"
#include "level/Weight.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/render/Renderer.h"
#include "platform/services/Haptics.h"

#include <cmath>

namespace hs {

void Blob::Reflect(TypeBuilder<Blob>& t) {
  t.Field("hearts", &Blob::hearts);
  t.Field("ani", &Blob::ani);
  t.Field("eye", &Blob::eye);
  t.Field("burst", &Blob::burst);
  t.Field("trail", &Blob::trail);
  t.Method("DoDead", &Blob::DoDead);
}

void Blob::Start() {
  GameObject* partner = engine().FindWithTag(go().CompareTag("Boy") ? "Girl" : "Boy");
  otherBlob = partner ? partner->GetComponent<Blob>() : nullptr;
  softBody = GetComponent<SoftBody>();
  StartCoroutine(Idle());
}

void Blob::SetState(int state) {
  if (ani) ani->SetInteger("state", state);
}

// Each round holds state 1 for 2 to 4 seconds, then state 0 for 0.3 to 0.9: the 0.1 here plus the
// next round's opening wait. A win is noticed only at the top of a round, so the face may go
// through one more change first.
Routine Blob::Idle() {
  for (;;) {
    if (Universe::instance && Universe::instance->isWin) {
      SetState(1);
      co_return;
    }
    co_await WaitForSeconds(Random::Range(0.2f, 0.8f));
    SetState(1);
    co_await WaitForSeconds(Random::Range(2.0f, 4.0f));
    SetState(0);
    co_await WaitForSeconds(0.1);
  }
}

float Blob::AngleBetweenPoints(Vec2 from, Vec2 to) {
  const Vec2 d = to - from;
  const float len = d.Length();
  // Coinciding points have no direction, and dividing by their distance would give NaN.
  if (len < 1e-9f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos gives NaN. From (0, 0) to (1, -1) the
  // ratio is about 0.707, so 45 degrees, returned as -45.
  const float angle = std::acos(Clamp(d.x / len, -1.0f, 1.0f)) * kRad2Deg;
  return to.y < from.y ? -angle : angle;
}

void Blob::Update() {
  if (!eye || !otherBlob) return;
  eye->SetRotation(AngleBetweenPoints(go().position(), otherBlob->go().position()));
}

void Blob::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()) return;
  GameObject* o = other->gameObject();
  if (o->CompareTag("Flower") || o->CompareTag("SuperStar")) {
    if (auto* flower = o->GetComponent<Flower>()) flower->Collect();
  }
}

Rigidbody2D* Blob::CentralBody(const Blob* blob) const {
  if (!blob) return nullptr;
  // The partner's Start may not have run yet, so its soft body is looked up when the field is
  // still empty.
  SoftBody* sb = blob->softBody ? blob->softBody.get() : blob->GetComponent<SoftBody>();
  if (sb && sb->centralObject()) return sb->centralObject()->GetComponent<Rigidbody2D>();
  return blob->GetComponent<Rigidbody2D>();
}

void Blob::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject;
  if (!other) return;
  // Contacts can repeat, and isInLove lets this blob make the hearts and joints only once.
  if (other->CompareTag("Girl") && !isInLove) {
    isInLove = true;
    ConnectBlobs(CentralBody(this), CentralBody(otherBlob.get()));
  }
  if (other->CompareTag("Spike")) DoDead();
}

void Blob::ConnectBlobs(Rigidbody2D* rb1, Rigidbody2D* rb2) {
  if (!rb1 || !rb2) return;
  const Vec2 m = (rb1->position() + rb2->position()) * 0.5f;
  GameObject* heartsObject = engine().Instantiate(hearts, m);
  Rigidbody2D* h = heartsObject ? heartsObject->GetComponent<Rigidbody2D>() : nullptr;
  // Each blob gets its own joint to the same hearts body, so the two are held together through it
  // rather than directly.
  if (h) {
    auto* own = go().AddComponent<DistanceJoint2D>();
    own->SetConnectedBody(h);
    auto* partner = rb2->go().AddComponent<DistanceJoint2D>();
    partner->SetConnectedBody(h);
  }
  Haptics::Success();
  SoundManager::PlaySfx("sound_love_" + std::to_string(Random::Range(1, 3)), 0.5f, "sound", false, 1);
  if (Universe::instance) Universe::instance->isWin = true;
  EventLog::Emit("connect", {{"boy", go().name()}, {"at", {m.x, m.y}}});
}

void Blob::DoDead() {
  if (dead_) return;
  dead_ = true;
  // The splash is removed after 2 seconds, so its animation has to call Burst::Lose within that
  // time for the level to be lost.
  if (GameObject* b = engine().Instantiate(burst, go().localPosition())) engine().Destroy(b, 2.0f);
  Haptics::Failure();
  SoundManager::PlaySfx("pop_" + std::to_string(Random::Range(1, 3)), 1.0f, "sound", false, 1);
  EventLog::Emit("pop", {{"blob", go().name()}});
  if (softBody) engine().Destroy(softBody.get());
  // Nothing of the blob stays drawn under its splash: the body (whose art would fall back to a
  // flat picture without its soft body), the face on the child objects (hidden ones too, which
  // the face animation may still switch on), and the trail.
  for (auto* r : go().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(false);
  if (trail) trail->SetActive(false);
}

void Blob::DoTeleport(Vec2 pos) {
  // The flag goes up before the coroutine starts and comes down after its two half-second waits,
  // so it covers the whole move, about one second.
  isTeleported = true;
  LogLine("D from teleport");
  if (auto* weight = GetComponent<Weight>()) weight->Disconnect();
  EventLog::Emit("teleport", {{"blob", go().name()}, {"to", {pos.x, pos.y}}});
  StartCoroutine(Teleport(pos));
}

Routine Blob::Teleport(Vec2 pos) {
  if (trail) trail->SetActive(false);
  co_await WaitForFixedUpdate();
  // The move waits for the fixed update, and the trail stays hidden for half a second beyond it,
  // so the jump itself is not trailed.
  if (softBody) softBody->MoveTo(pos, false);
  SoundManager::PlaySfx("portal", 1.0f, "sound", false, 1);
  co_await WaitForSeconds(0.5);
  if (trail) trail->SetActive(true);
  co_await WaitForSeconds(0.5);
  isTeleported = false;
}

}  // namespace hs
