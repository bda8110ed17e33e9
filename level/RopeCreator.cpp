/*
 * Spawns a run of template objects between two bodies, hinges each to the one before it and keeps
 * a polyline on their positions. `chain` is the shared state: GenerateRope fills it, Update draws
 * from it, and Cut empties it into `part_1` and `part_2`, which get lines of their own. Awake has
 * to run before GenerateRope, which gives up without the line made there. After a cut, the Remove
 * coroutine fades both pieces and clears `update`, which ends their redrawing.
 */
#include "level/RopeCreator.h"

#include "level/Weight.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Registry.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace hs {

void RopeCreator::Reflect(TypeBuilder<RopeCreator>& t) {
  t.Field("hook", &RopeCreator::hook);
  t.Field("linkTemplate", &RopeCreator::linkTemplate);
  t.Field("rope_material", &RopeCreator::rope_material);
  t.Field("weigth", &RopeCreator::weigth);
  t.Field("rope_width", &RopeCreator::rope_width);
  t.Method("GenerateRope", &RopeCreator::GenerateRope);
}

LineRenderer* RopeCreator::MakeLine(GameObject* owner) const {
  auto* line = owner->AddComponent<LineRenderer>();
  line->material = rope_material;
  line->useWorldSpace = true;
  line->SetWidth(rope_width, rope_width);
  // Ropes draw under the blobs they hold and over the scenery.
  if (auto* marker = GetComponent<SpriteRenderer>()) line->sortingOrder = marker->sortingOrder;
  return line;
}

void RopeCreator::Awake() {
  // The rope object's sprite only marks the rope in the editor.
  if (auto* marker = GetComponent<SpriteRenderer>()) marker->SetEnabled(false);
  lr = MakeLine(gameObject());
}

void RopeCreator::Start() { GenerateRope(); }

void RopeCreator::GenerateRope() {
  if (!hook || !weigth || !lr) return;
  const Vec2 from = hook->go().position();
  const Vec2 to = weigth->go().position();
  const float d = Vec2::Distance(from, to);
  // Two links per whole world unit: a distance of 3.7 gives 2 * 3 = 6 links and 7 line points.
  // Below 1 there are no links.
  links = 2 * static_cast<int>(std::floor(d));
  lr->SetPositionCount(links + 1);
  lr->SetPosition(0, from);
  chain.clear();
  chain.emplace_back(&hook->go());
  Rigidbody2D* previous = hook.get();
  for (int i = 0; i < links; ++i) {
    // The first link sits on the hook itself and the last one stops short of the weight: with 6
    // links, at 5/6 of the way.
    const float fraction = (1.0f / static_cast<float>(links)) * static_cast<float>(i);
    const Vec2 p = Vec2::Lerp(from, to, fraction);
    GameObject* link = engine().Instantiate(linkTemplate, p, 0.0f, gameObject());
    if (!link) return;  // the template is broken; the loader said why
    // Point 0 belongs to the hook, so link i takes point i + 1. Line points and `chain` entries
    // thus share their indices, which Update relies on.
    lr->SetPosition(i + 1, link->position());
    chain.emplace_back(link);
    auto* body = link->GetComponent<Rigidbody2D>();
    if (auto* hinge = link->GetComponent<HingeJoint2D>()) hinge->SetConnectedBody(previous);
    previous = body;
    if (i == links - 1 && body) weigth->ConnectRopeEnd(body);
  }
  // Every joint keeps the spacing it had when the rope was built.
  for (auto& o : chain) {
    // Entry 0 is the hook's object, so a hinge on the hook is set here as well.
    if (!o) continue;
    if (auto* hinge = o->GetComponent<HingeJoint2D>()) hinge->SetAutoConfigureConnectedAnchor(false);
  }
}

void RopeCreator::Refresh(LineRenderer* line, const std::vector<Ref<GameObject>>& objects) {
  if (!line || objects.empty()) return;
  line->SetPositionCount(static_cast<int>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]) line->SetPosition(static_cast<int>(i), objects[i]->position());
  }
}

void RopeCreator::Update() {
  if (!chain.empty() && lr) {
    for (size_t i = 0; i < chain.size(); ++i) {
      if (chain[i]) lr->SetPosition(static_cast<int>(i), chain[i]->position());
    }
  }
  if (update) {
    Refresh(lr_1.get(), part_1);
    Refresh(lr_2.get(), part_2);
  }
}

void RopeCreator::Cut(GameObject* ch) {
  if (cutted) return;
  cutted = true;
  size_t idx = chain.size();
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].get() == ch) {
      idx = i;
      break;
    }
  }
  if (idx == chain.size()) return;

  GameObject* rope1 = engine().CreateChild("Rope1", gameObject());
  lr_1 = MakeLine(rope1);
  GameObject* rope2 = engine().CreateChild("Rope2", gameObject());
  lr_2 = MakeLine(rope2);
  // Refresh leaves a line alone when its list is empty, as `part_2` is after a cut at the last
  // link; the zero count covers that case.
  lr_2->SetPositionCount(0);
  if (lr) {
    lr_1->SetColors(lr->startColor, lr->endColor);
    lr_2->SetColors(lr->startColor, lr->endColor);
  }

  for (size_t i = 0; i < chain.size(); ++i) {
    GameObject* o = chain[i].get();
    if (!o) continue;
    // With a hook and 6 links, a cut at index 3 puts entries 0 to 2 in `part_1` and 4 to 6 in
    // `part_2`.
    if (i < idx) {
      part_1.emplace_back(o);
      o->SetParent(rope1, true);
    } else if (i == idx) {
      o->SetActive(false);  // the cut link and its joint vanish: the rope parts here
    } else {
      part_2.emplace_back(o);
      o->SetParent(rope2, true);
    }
  }
  Refresh(lr_1.get(), part_1);
  Refresh(lr_2.get(), part_2);
  // An empty chain stops Update from moving the old line and makes DrawnPieces turn to the two
  // pieces.
  chain.clear();
  if (lr) lr->SetEnabled(false);
  EventLog::Emit("cut", {{"rope", go().name()}, {"link", idx}});
  StartCoroutine(Remove());
}

// The result points into this component's own lists, so it must not outlive the component, and a
// later Cut changes what it shows.
std::vector<RopeCreator::DrawnPiece> RopeCreator::DrawnPieces() const {
  std::vector<DrawnPiece> out;
  if (!chain.empty()) {
    if (lr && lr->enabled()) out.push_back({&chain, true});
    return out;
  }
  if (!update) return out;  // faded out: nothing is drawn any more
  if (!part_1.empty() && lr_1) out.push_back({&part_1, true});
  if (!part_2.empty() && lr_2) out.push_back({&part_2, false});
  return out;
}

Routine RopeCreator::Remove() {
  float a = 1.0f;
  for (int step = 0; step < 10; ++step) {
    co_await WaitForSeconds(0.01);
    a = a - 0.1f;
    // Ten float subtractions of 0.1 end slightly below zero, not on it; the clamp makes the
    // equality test below succeed.
    if (a < 0.0f) a = 0.0f;
    if (lr_1 && lr_2) {
      const Color start = lr_1->startColor;
      const Color c{start.r, start.g, start.b, a};
      lr_1->SetColors(c, c);
      lr_2->SetColors(c, c);
    }
    if (a == 0.0f) {
      for (auto& o : part_1) {
        if (o) o->SetActive(false);
      }
      for (auto& o : part_2) {
        if (o) o->SetActive(false);
      }
    }
  }
  update = false;
}

}  // namespace hs
