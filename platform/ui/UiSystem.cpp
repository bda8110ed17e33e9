/*
 * Turns the active canvases into flat lists of graphics and uses those lists for both hit testing
 * and drawing. Layout walks each root canvas depth first and records its graphics with their
 * combined alpha and whether they catch pointers. Drawing reads a list forwards and Raycast reads
 * it backwards, so what is painted last is hit first. Both see only the state of the latest
 * Layout, which therefore has to run before them. A pointer press is kept in presses_ from down to
 * up, and a click needs the release to resolve to the same receiver as the press.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/os/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cstdint>

namespace hs {

namespace {

// The nearest object from `from` up whose components include a receiver of type T.
template <typename T>
GameObject* FindReceiver(GameObject* from) {
  // The search begins with `from` itself, so a graphic whose own object has a receiver wins over
  // its parents.
  for (GameObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return o;
    }
  }
  return nullptr;
}

// Calls `fn` for the matching components of this one object, without climbing to its parents; a
// null object is a no-op. The receivers are gathered as Refs first because a handler may change
// the component list being iterated.
template <typename T, typename Fn>
void ForEachReceiver(GameObject* object, Fn fn) {
  if (!object) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object->components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) receivers.emplace_back(c.get());
  }
  // A receiver may destroy or deactivate others; skip the ones that went away.
  for (auto& r : receivers) {
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
  }
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  // Replays click interface objects by path through the input layer.
  Input::SetClickHandler([this](const std::string& path) { return ClickObject(path); });
}

// The handler captured `this`, so it has to be taken out before the system is gone.
UiSystem::~UiSystem() { Input::SetClickHandler({}); }

// Input is blocked in one case: event systems exist but none of them is active.
bool UiSystem::inputEnabled() const {
  // An active event system lets pointers through; so does a game that has none at all.
  return !engine_.ActiveComponents<EventSystem>().empty() || engine_.LiveComponents<EventSystem>().empty();
}

void UiSystem::PollInput(Engine& engine) { ReadInput(engine); }

void UiSystem::ReadInput(Engine& /*engine*/) {
  // Fingers keep their own ids; the mouse is one more pointer.
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        PointerCancel(t.fingerId);
        break;
    }
  }
  // Down, move, up is the order a press needs: PointerMove and PointerUp ignore an id without a
  // stored press, so a button pressed and released within one poll still gives a full click.
  const Vec2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) PointerDown(kMousePointer, mouse);
  if (Input::GetMouseButton(0)) PointerMove(kMousePointer, mouse);
  if (Input::GetMouseButtonUp(0)) PointerUp(kMousePointer, mouse);
}

// The press is copied and erased before the handlers run, so a handler that calls back into the
// pointer methods no longer finds it. The pressed object still gets its OnPointerUp, to match the
// OnPointerDown it had.
void UiSystem::PointerCancel(int pointerId) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  const Press press = it->second;
  presses_.erase(it);
  ForEachReceiver<PointerUpHandler>(press.down.get(), [](PointerUpHandler& h) { h.OnPointerUp(); });
}

void UiSystem::PrepareFrame(int width, int height) {
  width_ = width;
  height_ = height;
  Layout();
}

void UiSystem::Layout() {
  // At least 1 each way, because the sizes are divided by later, for instance when the camera's
  // view is shared out over h pixels.
  const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  // This runs every frame: the frames of the last layout are filled again in place, so their
  // lists keep their room instead of being made anew.
  size_t used = 0;
  // Counts the root canvases in walk order; HitOrder uses it to put the later of two otherwise
  // equal canvases on top.
  long long sequence = 0;
  // The canvases are walked from a copy, as laying out may switch things; the copy's room is
  // kept too (a layout asked for from inside one would take a list of its own).
  std::vector<Canvas*> own;
  std::vector<Canvas*>& canvases = layingOut_ ? own : canvases_;
  canvases.clear();
  for (Component* c : engine_.ActiveComponents<Canvas>()) canvases.push_back(static_cast<Canvas*>(c));
  // Only the outermost call clears the flag; a nested one must leave it set, as the outer loop is
  // still iterating canvases_.
  const bool outer = !layingOut_;
  layingOut_ = true;
  for (Canvas* canvas : canvases) {
    if (!canvas->isRootCanvas()) continue;
    if (used == frames_.size()) frames_.emplace_back();
    LayOutCanvas(*canvas, w, h, ++sequence, frames_[used++]);
  }
  if (outer) layingOut_ = false;
  // Drops frames left from a layout with more canvases: with three last time and two now, the
  // third would otherwise still be drawn and hit.
  frames_.resize(used);
}

void UiSystem::LayOutCanvas(Canvas& canvas, int w, int h, long long sequence, CanvasFrame& frame) {
  frame.canvas = &canvas;
  frame.mode = canvas.effectiveMode();
  frame.camera = canvas.worldCamera;
  frame.sequence = sequence;
  frame.elements.clear();
  GameObject& root = canvas.go();
  float scale = 1.0f;
  if (frame.mode != RenderMode::WorldSpace) {
    // Without an enabled scaler one canvas unit is one pixel. A world canvas skips this and keeps
    // scale 1.
    if (const auto* scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->enabled())
      scale = scaler->ScaleFor(w, h);
  }
  canvas.SetScaleFactor(scale);
  UiRect rect;
  if (frame.mode == RenderMode::WorldSpace) {
    if (auto* rt = root.GetComponent<RectTransform>()) {
      // The rectangle is relative to the pivot: a size of 200 x 100 with pivot (0.5, 0.5) starts
      // at (-100, -50).
      rect = {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x,
              rt->sizeDelta.y};
    }
  } else {
    // A screen canvas covers the picture: centred on it, `scale` pixels (or their share of the
    // camera's view) per canvas unit.
    const float cw = w / scale, ch = h / scale;
    // For a 1920 x 1080 screen at scale 2 the canvas is 960 x 540 units, starting at (-480, -270).
    // With the root at (960, 540) and scale 2, the left edge lands on pixel 960 - 480 * 2 = 0.
    rect = {-cw * 0.5f, -ch * 0.5f, cw, ch};
    if (frame.mode == RenderMode::ScreenSpaceOverlay) {
      root.SetPosition({w * 0.5f, h * 0.5f});
      root.SetLocalScale({scale, scale});
    } else {
      const Camera* cam = frame.camera.get();
      // The view is twice orthographicSize high, spread over h pixels: size 5 on 1000 pixels gives
      // 0.01 world units per pixel, so a canvas at scale 2 gets a root scale of 0.02.
      const float unitsPerPixel = 2.0f * cam->orthographicSize / static_cast<float>(h);
      root.SetPosition(cam->go().position());
      root.SetLocalScale({scale * unitsPerPixel, scale * unitsPerPixel});
    }
    // Both screen modes overwrite the root's position, scale and rotation on each layout; a world
    // canvas keeps its own.
    root.SetRotation(0.0f);
  }
  const GroupState group = GroupStateOf(root);
  // The root's own layout is the canvas rectangle; its children are laid out in it.
  Walk(root, rect, group.alpha, group.blocksRaycasts, frame, true);
}

// The slow path behind KindOf, taken when the type's table slot holds something else. Types whose
// addresses lie 512 bytes apart share one of the 32 slots (512 / 16 = 32) and push each other out;
// kinds_ still remembers both, so the casts are not repeated and only the slot is refilled.
UiSystem::UiKind UiSystem::FindKind(Component& c) {
  const TypeInfo* type = c.type();
  KnownKind* slot = nullptr;
  if (type) {
    slot = &kindTable_[KindSlot(type)];
    for (const auto& [known, kind] : kinds_) {
      if (known == type) {
        *slot = {type, kind};
        return kind;
      }
    }
  }
  UiKind kind = UiKind::Other;
  if (GameObject::Cast<CanvasGroup>(&c)) {
    kind = UiKind::Group;
  } else if (GameObject::Cast<RectTransform>(&c)) {
    kind = UiKind::Rect;
  } else if (GameObject::Cast<Button>(&c)) {
    kind = UiKind::Button;
  } else if (dynamic_cast<Graphic*>(&c)) {
    // Graphic is a base class, so this cast also catches derived types such as Text. The tests run
    // in order and the first match decides.
    kind = UiKind::Graphic;
  }
  // A registered type is one exact type; a component made outside the registry is asked anew.
  if (type) {
    kinds_.emplace_back(type, kind);
    *slot = {type, kind};
  }
  return kind;
}

// Visits parents before children, so a child comes later in frame.elements and is painted over its
// parent. `alpha` and `blocks` are passed by value: a group's changes reach its own object and
// descendants but not its siblings.
void UiSystem::Walk(GameObject& object, const UiRect& rect, float alpha, bool blocks, CanvasFrame& frame,
                    bool isRoot) {
  // Every interface object, every frame: the components are looked at in place (no lists made),
  // each told apart by its type's kind, found once.
  const auto& components = object.components();
  RectTransform* rt = nullptr;
  bool hasGraphic = false, hasButton = false;
  for (const auto& c : components) {
    switch (KindOf(*c)) {
      case UiKind::Group: {
        const auto* g = static_cast<const CanvasGroup*>(c.get());
        // The root's group state already came in through `alpha` and `blocks` from LayOutCanvas;
        // applying it again would turn an alpha of 0.5 into 0.25.
        if (isRoot || !g->enabled()) break;
        // Starting afresh leaves only the group's own values: under a parent at 0.5, a group at
        // 0.8 gives 0.8 here instead of 0.4.
        if (g->ignoreParentGroups) {
          alpha = 1.0f;
          blocks = true;
        }
        alpha *= g->alpha;
        // Once an ancestor stops blocking, descendants stay non-blocking unless a group ignores
        // its parents.
        blocks = blocks && g->blocksRaycasts;
        break;
      }
      case UiKind::Rect:
        if (!rt) rt = static_cast<RectTransform*>(c.get());
        break;
      case UiKind::Graphic:
        hasGraphic = true;
        break;
      case UiKind::Button:
        hasButton = true;
        break;
      case UiKind::Other:
        break;
    }
  }
  UiRect own = rect;
  if (rt) {
    if (isRoot) {
      rt->Drive(rect);
    } else {
      rt->Layout(rect);
    }
    own = rt->rect();
  } else if (!isRoot) {
    // A child object without a RectTransform does not pass its parent's rectangle on; its children
    // are laid out in a default UiRect. A root without one keeps the canvas rectangle.
    own = {};
  }
  // A second pass, because a group may stand after the graphic in the component list, and alpha
  // and blocking are final only once the first pass has seen every component.
  if (hasGraphic) {
    for (const auto& c : components) {
      if (KindOf(*c) != UiKind::Graphic) continue;
      auto* g = static_cast<Graphic*>(c.get());  // the kind says it is one
      if (g->enabled()) frame.elements.push_back({g, alpha, blocks && g->raycastTarget});
    }
  }
  if (hasButton) {
    for (Button* b : object.GetComponents<Button>()) b->RefreshLook();
  }
  for (const auto& child : object.children()) {
    if (child->activeInHierarchy()) Walk(*child, own, alpha, blocks, frame, false);
  }
}

// The result points into frames_, so it is valid only until the next Layout.
std::vector<const UiSystem::CanvasFrame*> UiSystem::HitOrder() const {
  std::vector<const CanvasFrame*> order;
  for (const auto& f : frames_) order.push_back(&f);
  // Overlays lie over everything; below them, camera and world canvases by their camera's depth.
  const auto rank = [](const CanvasFrame* f) {
    if (f->mode == RenderMode::ScreenSpaceOverlay) return 1e9f;
    if (f->mode == RenderMode::ScreenSpaceCamera && f->camera) return f->camera->depth;
    const Camera* main = Camera::main();
    return main ? main->depth : 0.0f;
  };
  // Compares depth rank, then sortingOrder, then sequence, each descending. Of two overlays with
  // orders 0 and 5 the second comes first; if both have 5, the one laid out later does.
  std::stable_sort(order.begin(), order.end(), [&](const CanvasFrame* a, const CanvasFrame* b) {
    const float ra = rank(a), rb = rank(b);
    if (ra != rb) return ra > rb;
    const int oa = a->canvas ? a->canvas->sortingOrder : 0, ob = b->canvas ? b->canvas->sortingOrder : 0;
    if (oa != ob) return oa > ob;
    return a->sequence > b->sequence;
  });
  return order;
}

// Converts a screen point to the space the canvas's graphics are placed in. For overlays that is
// the pixel itself, since LayOutCanvas puts their root in screen pixels. False means there is no
// camera to convert with, and Raycast then skips the canvas.
bool UiSystem::ToCanvasWorld(const CanvasFrame& frame, Vec2 screen, Vec2& world) const {
  switch (frame.mode) {
    case RenderMode::ScreenSpaceOverlay:
      world = screen;
      return true;
    case RenderMode::ScreenSpaceCamera:
      if (!frame.camera) return false;
      world = frame.camera->ScreenToWorldPoint(screen);
      return true;
    case RenderMode::WorldSpace:
      if (const Camera* main = Camera::main()) {
        world = main->ScreenToWorldPoint(screen);
        return true;
      }
      return false;
  }
  return false;
}

Graphic* UiSystem::Raycast(Vec2 screen) {
  for (const CanvasFrame* frame : HitOrder()) {
    if (!frame->canvas) continue;
    Vec2 world;
    if (!ToCanvasWorld(*frame, screen, world)) continue;
    for (auto it = frame->elements.rbegin(); it != frame->elements.rend(); ++it) {
      Graphic* g = it->graphic.get();
      // Elements are Refs from the last layout, so a graphic may have been destroyed or switched
      // off since.
      if (!g || !it->catches || !g->isActiveAndEnabled()) continue;
      if (g->ContainsWorldPoint(world)) return g;
    }
  }
  return nullptr;
}

void UiSystem::PointerDown(int pointerId, Vec2 screen) {
  if (!inputEnabled()) return;
  // Objects may have moved or changed since the last frame, so the hit is tested against a fresh
  // layout.
  Layout();
  Graphic* hit = Raycast(screen);
  Press press;
  if (hit) {
    GameObject* down = FindReceiver<PointerDownHandler>(&hit->go());
    press.down = down;
    press.click = FindReceiver<PointerClickHandler>(&hit->go());
    ForEachReceiver<PointerDownHandler>(down, [](PointerDownHandler& h) { h.OnPointerDown(); });
  }
  // Stored even when nothing was hit; the empty press then keeps a later release over a button
  // from counting as a click. With input disabled nothing is stored, and the move and up that
  // follow are ignored.
  presses_[pointerId] = press;
}

void UiSystem::PointerMove(int pointerId, Vec2 screen) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  GameObject* click = it->second.click.get();
  if (!click) return;
  Graphic* hit = Raycast(screen);
  // Compares receivers rather than graphics, so sliding from a button's image onto its label still
  // counts as over the button.
  const bool over = hit && FindReceiver<PointerClickHandler>(&hit->go()) == click;
  for (Button* b : click->GetComponents<Button>()) {
    b->SetPointerOver(over);
    b->RefreshLook();
  }
}

void UiSystem::PointerUp(int pointerId, Vec2 screen) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  const Press press = it->second;
  presses_.erase(it);
  Layout();
  // If input was disabled during the press there is no click, but the pressed object still gets
  // its OnPointerUp below.
  Graphic* hit = inputEnabled() ? Raycast(screen) : nullptr;
  GameObject* click = hit ? FindReceiver<PointerClickHandler>(&hit->go()) : nullptr;
  ForEachReceiver<PointerUpHandler>(press.down.get(), [](PointerUpHandler& h) { h.OnPointerUp(); });
  // Pressing on A and releasing on B clicks neither. The Ref is read again after the up handlers,
  // so an object they destroyed is not clicked.
  if (click && click == press.click.get()) {
    ForEachReceiver<PointerClickHandler>(click, [](PointerClickHandler& h) { h.OnPointerClick(); });
  }
}

bool UiSystem::ScreenCenterOf(const GameObject& object, Vec2& out) {
  if (!object.activeInHierarchy()) return false;
  const Canvas* root = nullptr;
  // Goes on to the top of the hierarchy instead of stopping at the first match, so the highest
  // active root canvas decides.
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas())
      root = c;
  }
  const auto* rt = object.GetComponent<RectTransform>();
  if (!root || !rt) {
    // A world object: its position through the main camera.
    const Camera* main = Camera::main();
    if (!main) return false;
    out = main->WorldToScreenPoint(object.position());
    return true;
  }
  const Vec2 world = rt->WorldCenter();
  switch (root->effectiveMode()) {
    case RenderMode::ScreenSpaceOverlay:
      out = world;
      return true;
    case RenderMode::ScreenSpaceCamera:
      out = root->worldCamera->WorldToScreenPoint(world);
      return true;
    case RenderMode::WorldSpace:
      if (const Camera* main = Camera::main()) {
        out = main->WorldToScreenPoint(world);
        return true;
      }
      return false;
  }
  return false;
}

bool UiSystem::ClickObject(const std::string& path) {
  GameObject* object = engine_.Find(path);
  if (!object || !object->activeInHierarchy()) {
    LogError("UI", Cat("no active object \"", path, "\" to click"));
    return false;
  }
  // The centre and the raycast below both need current rectangles, for instance when the object
  // was only just activated.
  Layout();
  Vec2 at;
  if (!ScreenCenterOf(*object, at)) {
    LogError("UI", Cat("\"", path, "\" is not on the screen; not clicked"));
    return false;
  }
  // A pointer id of its own, so a finger the player holds is not disturbed.
  constexpr int kReplayPointer = 1000;
  Graphic* hit = Raycast(at);
  // Hitting a descendant, such as a button's label, counts as reaching the object. This is settled
  // before the events go out because their handlers may change what lies there.
  const bool reaches = hit && (&hit->go() == object || hit->go().IsChildOf(object));
  PointerDown(kReplayPointer, at);
  PointerUp(kReplayPointer, at);
  if (!reaches) {
    // Built piecewise: GCC 12 warns falsely (-Wrestrict) about string + in this spot.
    const std::string target = hit ? Cat("\"", hit->go().Path(), "\"") : std::string("nothing");
    LogError("UI", Cat("the click on \"", path, "\" landed on ", target));
  }
  return reaches;
}

void UiSystem::CollectCameraItems(const Camera& camera, std::vector<DrawItem>& out) {
  for (size_t i = 0; i < frames_.size(); ++i) {
    const CanvasFrame& f = frames_[i];
    const Canvas* canvas = f.canvas.get();
    if (!canvas) continue;
    // A camera canvas belongs to its one camera, while a world canvas is collected for each camera
    // that draws its layer. Overlays match neither and are left to DrawOverlay.
    const bool mine = (f.mode == RenderMode::ScreenSpaceCamera && f.camera.get() == &camera) ||
                      (f.mode == RenderMode::WorldSpace && camera.Draws(canvas->go().layer()));
    if (!mine) continue;
    // The third value is 2^40 plus the frame index, which keeps canvases in layout order among
    // themselves and above smaller keys. The callback keeps the index rather than a reference into
    // frames_, so that frame must still exist when the item is drawn.
    out.push_back({canvas->sortingOrder, WorldZ(canvas->go()), (1LL << 40) + static_cast<long long>(i),
                   [this, i](RenderDevice& device, const CameraView& view) {
                     UiSpace space;
                     space.overlay = false;
                     space.view = view;
                     space.pictureHeight = view.height;
                     DrawFrame(frames_[i], device, space);
                   }});
  }
}

void UiSystem::DrawOverlay(RenderDevice& device) {
  std::vector<const CanvasFrame*> overlays;
  for (const auto& f : frames_) {
    if (f.mode == RenderMode::ScreenSpaceOverlay && f.canvas) overlays.push_back(&f);
  }
  // Ascending, the reverse of HitOrder: order 5 is painted after order 0 and so covers it. The
  // stable sort keeps layout order for equal values, so the later canvas is on top in both.
  std::stable_sort(overlays.begin(), overlays.end(), [](const CanvasFrame* a, const CanvasFrame* b) {
    return a->canvas->sortingOrder < b->canvas->sortingOrder;
  });
  UiSpace space;
  space.overlay = true;
  space.pictureHeight = device.height();
  for (const CanvasFrame* f : overlays) DrawFrame(*f, device, space);
}

// Paints in walk order with the alpha fixed at layout, and checks each graphic again, as it may
// have gone or been disabled since then.
void UiSystem::DrawFrame(const CanvasFrame& frame, RenderDevice& device, const UiSpace& space) {
  if (device.drawsNothing()) return;
  for (const Element& e : frame.elements) {
    if (Graphic* g = e.graphic.get(); g && g->isActiveAndEnabled()) g->DrawGraphic(device, space, e.alpha);
  }
}

}  // namespace hs
