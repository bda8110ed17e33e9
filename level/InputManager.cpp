#include "level/InputManager.h"

#include "audio/SoundManager.h"
#include "level/Chain.h"
#include "level/RopeCreator.h"
#include "level/Universe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hs {

namespace {

// Line casts look at this many colliders per segment before the rope links among them are set
// aside (the ropes' drawn lines stand for them).
constexpr int kCastBuffer = 16;

// Where on segment a-b the point p is nearest, as a fraction of a-b.
float NearestOn(Vec2 a, Vec2 b, Vec2 p) {
  const Vec2 d = b - a;
  const float len2 = Vec2::Dot(d, d);
  if (len2 <= 0.0f) return 0.0f;
  return std::clamp(Vec2::Dot(p - a, d) / len2, 0.0f, 1.0f);
}

// Whether the swipe segment a-b crosses the rope segment p-q, or comes within `reach` of it (the
// drawn rope's half width). `t` is where along a-b, `s` where along p-q, both as fractions.
bool Meets(Vec2 a, Vec2 b, Vec2 p, Vec2 q, float reach, float& t, float& s) {
  const Vec2 d = b - a;
  const Vec2 e = q - p;
  const float denom = Vec2::Cross(d, e);
  if (std::fabs(denom) > 1e-9f) {
    const float t0 = Vec2::Cross(p - a, e) / denom;
    const float s0 = Vec2::Cross(p - a, d) / denom;
    if (t0 >= 0.0f && t0 <= 1.0f && s0 >= 0.0f && s0 <= 1.0f) {
      t = t0;
      s = s0;
      return true;
    }
  }
  // Apart (or parallel): the nearest approach of two segments is at an end of one of them.
  float best = std::numeric_limits<float>::infinity();
  auto consider = [&](float tt, float ss) {
    const float dist = Vec2::Distance(Vec2::Lerp(a, b, tt), Vec2::Lerp(p, q, ss));
    if (dist < best) {
      best = dist;
      t = tt;
      s = ss;
    }
  };
  consider(0.0f, NearestOn(p, q, a));
  consider(1.0f, NearestOn(p, q, b));
  consider(NearestOn(a, b, p), 0.0f);
  consider(NearestOn(a, b, q), 1.0f);
  return best <= reach;
}

}  // namespace

void InputManager::Reflect(TypeBuilder<InputManager>& t) {
  t.Field("mask", &InputManager::mask);
  t.Method("SwipeCollisionDetect", &InputManager::SwipeCollisionDetect);
}

void InputManager::Awake() {
  cam = Camera::main();
  inputPos = go().childCount() > 0 ? go().GetChild(0) : nullptr;
  markerShown_ = inputPos && inputPos->activeSelf();
}

Vec2 InputManager::World(Vec2 screen) const {
  Camera* c = cam ? cam.get() : Camera::main();
  return c ? c->ScreenToWorldPoint(screen) : screen;
}

void InputManager::ShowMarker(bool shown) {
  GameObject* marker = inputPos.get();
  if (!marker) return;
  if (shown && !marker->activeSelf()) {
    // The trail left from the previous swipe stood still while the marker was hidden; it must
    // not reappear where that swipe ended.
    for (ParticleSystem* p : marker->GetComponentsInChildren<ParticleSystem>(true)) p->Clear(false);
  }
  marker->SetActive(shown);
  markerShown_ = shown;
}

InputManager::Stroke* InputManager::OpenStroke(int finger) {
  for (Stroke& s : strokes_) {
    if (s.down && s.finger == finger) return &s;
  }
  return nullptr;
}

bool InputManager::Record() {
  if (Time::frameCount() == recordedFrame_) return false;
  recordedFrame_ = Time::frameCount();
  if (Input::touchSupported()) {
    RecordTouches();
  } else {
    RecordMouse();
  }
  return true;
}

void InputManager::RecordTouches() {
  // Touch has taken over from the mouse: a drag in progress ends here.
  std::erase_if(strokes_, [](const Stroke& s) { return s.finger == kMouse; });
  const auto& touches = Input::touches();
  for (const Touch& touch : touches) {
    const Vec2 p = World(touch.position);
    if (touch.phase == TouchPhase::Began) {
      if (Stroke* old = OpenStroke(touch.fingerId)) old->down = false;  // its lift never showed
      strokes_.push_back({touch.fingerId, {p}, true, false, touch.position});
      continue;
    }
    Stroke* s = OpenStroke(touch.fingerId);
    if (touch.phase == TouchPhase::Canceled) {
      // Focus was lost: what the finger drew since the last step is not a swipe.
      if (s) std::erase_if(strokes_, [&](const Stroke& o) { return &o == s; });
      continue;
    }
    if (!s) {
      // A finger that was down before we were: it starts where the last frame saw it.
      const Vec2 from = touch.position - touch.deltaPosition;
      strokes_.push_back({touch.fingerId, {World(from)}, true, false, from});
      s = &strokes_.back();
    }
    if (touch.position != s->lastScreen) {
      s->path.push_back(p);
      s->lastScreen = touch.position;
      s->moved = true;
    }
    if (touch.phase == TouchPhase::Ended) s->down = false;
  }
  // A finger gone from the list without an end we saw: its path still counts, once.
  for (Stroke& s : strokes_) {
    if (!s.down) continue;
    const bool listed = std::any_of(touches.begin(), touches.end(),
                                    [&](const Touch& touch) { return touch.fingerId == s.finger; });
    if (!listed) s.down = false;
  }
}

void InputManager::RecordMouse() {
  std::erase_if(strokes_, [](const Stroke& s) { return s.finger != kMouse; });
  const Vec2 screen = Input::mousePosition();
  Stroke* s = OpenStroke(kMouse);
  if (Input::GetMouseButton(0) || s) {
    if (!s) {
      // The press may have come with movement in the same frame: start where the button went
      // down, which is not where the last frame saw the pointer when it jumped there (a pen, a
      // touch screen driving the pointer, a remote desktop).
      const Vec2 from = Input::GetMouseButtonDown(0) ? Input::mousePressPosition(0) : lastFrameMouse_;
      strokes_.push_back({kMouse, {World(from)}, true, false, from});
      s = &strokes_.back();
    }
    if (screen != s->lastScreen) {
      s->path.push_back(World(screen));
      s->lastScreen = screen;
      s->moved = true;
    }
    if (!Input::GetMouseButton(0)) s->down = false;
  }
  lastFrameMouse_ = screen;
}

void InputManager::ForgetPaths() {
  std::erase_if(strokes_, [](const Stroke& s) { return !s.down; });
  for (Stroke& s : strokes_) {
    s.path.erase(s.path.begin(), s.path.end() - 1);
    s.moved = false;
  }
}

void InputManager::TestStrokes() {
  for (size_t i = 0; i < strokes_.size(); ++i) {
    if (strokes_[i].path.size() < 2) continue;
    const std::vector<Vec2> path = strokes_[i].path;  // a cut may run game code; keep our copy
    inputs[0] = path[path.size() - 2];
    inputs[1] = path.back();
    SwipePathDetect(path);
  }
}

void InputManager::PlaceMarker() {
  if (Input::touchSupported()) {
    // The last touch in the list decides, as each finger is looked at in turn.
    const auto& touches = Input::touches();
    if (touches.empty()) {
      ShowMarker(false);
      return;
    }
    for (const Touch& touch : touches) {
      t = touch;
      const Stroke* s = nullptr;
      for (const Stroke& o : strokes_) {
        if (o.finger == touch.fingerId) s = &o;
      }
      const bool moving = s && s->moved && touch.phase != TouchPhase::Ended &&
                          touch.phase != TouchPhase::Canceled && touch.phase != TouchPhase::Began;
      if (moving && inputPos) inputPos->SetPosition(World(touch.position));
      ShowMarker(moving);
    }
    return;
  }
  const bool held = Input::GetMouseButton(0);
  if (held && inputPos) inputPos->SetPosition(World(mousePos));
  ShowMarker(held);
}

void InputManager::FixedUpdate() {
  Universe* u = Universe::instance.get();
  if (u && (u->isLose || u->isWin)) {
    strokes_.clear();
    return;
  }
  // A slow frame runs several steps on one input snapshot: the first tests what was drawn, and
  // only it decides the marker (the later ones see no movement, which is not a finger at rest).
  const bool freshInput = Record();
  mousePos = Input::mousePosition();
  TestStrokes();
  if (freshInput) PlaceMarker();
  ForgetPaths();
  lastMousePos = mousePos;
}

void InputManager::Update() {
  Record();
  // Game time stands still: nothing drawn now may cut once it runs again.
  if (Time::deltaTime() <= 0.0f || Time::timeScale() <= 0.0f) ForgetPaths();
  if (!markerShown_) return;
  // The marker follows the finger between steps and goes the moment the finger lifts (a lift
  // seen by no step would leave it on screen).
  if (Input::touchSupported()) {
    const Touch* last = Input::touches().empty() ? nullptr : &Input::touches().back();
    if (!last || last->phase == TouchPhase::Ended || last->phase == TouchPhase::Canceled) {
      ShowMarker(false);
    } else if (inputPos && OpenStroke(last->fingerId)) {
      inputPos->SetPosition(World(last->position));
    }
  } else if (!Input::GetMouseButton(0)) {
    ShowMarker(false);
  } else if (inputPos) {
    inputPos->SetPosition(World(Input::mousePosition()));
  }
}

void InputManager::SwipeCollisionDetect() { SwipePathDetect({inputs[0], inputs[1]}); }

int InputManager::SwipePathDetect(const std::vector<Vec2>& path) {
  hitCount = 0;
  if (path.size() < 2) return 0;
  std::vector<SwipeHit> found;
  std::vector<const GameObject*> drawnLinks;

  // Ropes: the path against the lines they draw. Each link owns the drawn rope from halfway to
  // the link above it to halfway to the one below (the first link owns all of the line from the
  // hook, which is never cut); a piece of rope is hit once, where the path first meets it.
  for (RopeCreator* rope : engine().FindObjectsOfType<RopeCreator>()) {
    const float reach = std::max(rope->rope_width, 0.0f) * 0.5f;
    for (const RopeCreator::DrawnPiece& piece : rope->DrawnPieces()) {
      const auto& objects = *piece.objects;
      for (size_t i = piece.startsAtHook ? 1 : 0; i < objects.size(); ++i)
        drawnLinks.push_back(objects[i].get());
      SwipeHit best;
      best.along = std::numeric_limits<float>::infinity();
      float start = 0.0f;  // path length before segment k
      for (size_t k = 1; k < path.size(); ++k) {
        const Vec2 a = path[k - 1], b = path[k];
        const float length = Vec2::Distance(a, b);
        for (size_t i = 1; i < objects.size(); ++i) {
          const GameObject* upper = objects[i - 1].get();
          const GameObject* lower = objects[i].get();
          if (!upper || !lower) continue;
          float t = 0.0f, s = 0.0f;
          if (!Meets(a, b, upper->position(), lower->position(), reach, t, s)) continue;
          const float along = start + t * length;
          if (along >= best.along) continue;
          const bool upperOwns = s < 0.5f && !(i == 1 && piece.startsAtHook);
          best.object = const_cast<GameObject*>(upperOwns ? upper : lower);
          best.point = Vec2::Lerp(a, b, t);
          best.along = along;
        }
        start += length;
      }
      if (best.object && best.object->activeInHierarchy() && mask.Contains(best.object->layer()))
        found.push_back(best);
    }
  }

  // Anything else on the mask's layers is hit where the line cast finds it.
  RaycastHit2D cast[kCastBuffer];
  float start = 0.0f;
  for (size_t k = 1; k < path.size(); ++k) {
    const int n = Physics2D::LinecastNonAlloc(path[k - 1], path[k], mask.value, cast, kCastBuffer);
    for (int i = 0; i < n; ++i) {
      GameObject* o = cast[i].gameObject();
      if (!o || std::find(drawnLinks.begin(), drawnLinks.end(), o) != drawnLinks.end()) continue;
      const bool seen =
          std::any_of(found.begin(), found.end(), [&](const SwipeHit& h) { return h.object == o; });
      if (!seen) found.push_back({o, cast[i].point, start + cast[i].distance});
    }
    start += Vec2::Distance(path[k - 1], path[k]);
  }

  std::stable_sort(found.begin(), found.end(),
                   [](const SwipeHit& a, const SwipeHit& b) { return a.along < b.along; });
  hitCount = static_cast<int>(std::min<size_t>(found.size(), kMaxHits));
  for (int i = 0; i < hitCount; ++i) hits[i] = found[static_cast<size_t>(i)];
  if (hitCount == 0) return 0;

  Universe* u = Universe::instance.get();
  if (u && !u->isCutedFirstTime) {
    u->isCutedFirstTime = true;
    u->go().SendMessage("CutedFirstTime");
  }
  SoundManager::PlaySfx("sound_cut_" + std::to_string(Random::Range(1, 3)), 0.3f, "sound", false, 1);
  for (int i = 0; i < hitCount; ++i) {
    GameObject* o = hits[i].object;
    if (o && o->CompareTag("Link")) {
      if (auto* chain = o->GetComponent<Chain>()) chain->Cut();
    }
  }
  return hitCount;
}

}  // namespace hs
