/*
 * Runs the object tree: who owns whom, which objects are active, which component callbacks run,
 * and how local poses turn into world poses. A tree is built with live_ false, and going live
 * gives its objects their active state and their first callbacks. Later changes through SetActive
 * and SetParent take the same route: CollectActiveChanges settles the state of the whole subtree,
 * then RunActiveCallbacks calls the components. Callbacks may destroy, deactivate or extend the
 * objects being walked, so the loops hold Refs and check again after calls.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"

#include <bit>
#include <cassert>
#include <cstdint>

namespace hs {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children go before this object's own components, which are then destroyed last added first.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Before the tree is live only the flag is kept; GoLiveTogether works out the state from it
  // later.
  if (!live_) return;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::GoLive() { GoLiveTogether({this}); }

void GameObject::GoLiveTogether(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> stack(roots.begin(), roots.end());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Set on the whole batch first, because SetActive and AttachComponent act at once only on live
    // objects, and an Awake may call either on any of them.
    o->live_ = true;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  // Every object of the batch gets its state before any callback runs, so an Awake in one root
  // already sees the active objects of every other root (a portal finds its partner).
  std::vector<std::pair<Ref<GameObject>, bool>> changed;
  for (GameObject* r : roots) r->CollectActiveChanges(r->parent_ ? r->parent_->activeInHierarchy_ : true, changed);
  RunActiveCallbacks(changed);
}

void GameObject::RefreshActive(bool parentActive) {
  std::vector<std::pair<Ref<GameObject>, bool>> changed;
  CollectActiveChanges(parentActive, changed);
  RunActiveCallbacks(changed);
}

void GameObject::CollectActiveChanges(bool parentActive, std::vector<std::pair<Ref<GameObject>, bool>>& changed) {
  // Two passes: first every object of the subtree gets its new state, then callbacks run in
  // hierarchy order, so an Awake can already see its active neighbours.
  std::vector<std::pair<GameObject*, bool>> stack{{this, parentActive}};
  while (!stack.empty()) {
    auto [o, pa] = stack.back();
    stack.pop_back();
    const bool now = pa && o->activeSelf_;
    // An unchanged object ends the walk here: its children depend only on its state and their own
    // flags, so they are unchanged too. An object switched off by its own flag therefore shields
    // its subtree when its parent is activated.
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    for (const auto& c : o->components_) o->engine_->ComponentActivityChanged(c.get());
    changed.emplace_back(o, now);
    // Pushed in reverse so that the first child is popped first, which keeps changed in hierarchy
    // order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.emplace_back(it->get(), now);
  }
}

void GameObject::RunActiveCallbacks(std::vector<std::pair<Ref<GameObject>, bool>>& changed) {
  for (auto& [ref, now] : changed) {
    GameObject* o = ref.get();
    // An earlier callback may have destroyed this object or switched it again; in the second case
    // the nested call has already run the callbacks for the newer state.
    if (!o || o->activeInHierarchy_ != now) continue;
    Engine* engine = o->engine_;
    // Goes by index because a callback may add components and move the vector's storage. One added
    // that way has had its Awake and OnEnable in AttachComponent, and the flags below keep them
    // from running twice.
    for (size_t i = 0; i < o->components_.size() && ref && o->activeInHierarchy_ == now; ++i) {
      Component* c = o->components_[i].get();
      if (now) {
        if (!c->awakened_) {
          c->awakened_ = true;
          c->Awake();
          // Awake may have destroyed or deactivated its own object. Components not reached yet get
          // their Awake at the next activation.
          if (!ref || !o->activeInHierarchy_) break;
        }
        // enabledCallbackState_ pairs the callbacks: a disabled component gets Awake but no
        // OnEnable, and so no OnDisable later.
        if (c->enabled_ && !c->enabledCallbackState_) {
          c->enabledCallbackState_ = true;
          c->OnEnable();
        }
        engine->QueueStart(c);
      } else {
        if (c->enabledCallbackState_) {
          c->enabledCallbackState_ = false;
          c->OnDisable();
        }
        engine->StopRoutinesOf(c);
      }
    }
  }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::type_index type) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->exactTypeHash_ = typeid(*c).hash_code();
  // AddComponent by name has already filled in type_; the template version leaves it to this
  // lookup.
  if (!c->type_) c->type_ = Registry().Find(type);
  // The registry's entry is of the component's own type (found by it, or the one that made it).
  if (c->type_) c->frameCalls_ = c->type_->frameCalls;
  // Stored before any callback, so Awake can already find the component through its object. On an
  // object that is not live or not active, the callbacks wait for RunActiveCallbacks.
  components_.push_back(std::move(component));
  engine_->OnComponentAttached(c);
  if (live_ && activeInHierarchy_) {
    // Awake and OnEnable may destroy the component, so each later step asks the Ref first.
    Ref<Component> ref(c);
    c->awakened_ = true;
    c->Awake();
    if (ref && c->enabled_ && activeInHierarchy_ && !c->enabledCallbackState_) {
      c->enabledCallbackState_ = true;
      c->OnEnable();
    }
    if (ref) engine_->QueueStart(c);
  }
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const TypeInfo* info = Registry().Find(typeName);
  if (!info) {
    LogError("ENGINE", Cat("unknown component type \"", typeName, "\" on ", Path()));
    return nullptr;
  }
  auto c = info->factory();
  c->type_ = info;
  Component* raw = c.get();
  AttachComponent(std::move(c), info->type);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->type_ && c->type_->name == typeName) return c.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method) { return SendMessage(method, Json()); }

bool GameObject::SendMessage(std::string_view method, const nlohmann::json& argument) {
  if (!activeInHierarchy_) return false;
  bool any = false;
  // The list is taken before the first call, since a method may add or remove components; those
  // added meanwhile do not get this message.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& t : targets) {
    if (Component* c = t.get(); c && CallMethod(*c, method, argument)) any = true;
  }
  return any;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  size_t start = 0;
  while (node && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty and "." parts stay on the same node, so "Eyes/" finds Eyes and "" finds this object.
    // ".." is looked up as an ordinary name.
    if (!part.empty() && part != ".") {
      const GameObject* next = nullptr;
      // The first child of that name wins and there is no going back: with two children "A", "A/B"
      // is searched only in the first.
      for (const auto& c : node->children_) {
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      }
      node = next;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(node);
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

// An object counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent_) {
    if (p == ancestor) return true;
  }
  return false;
}

void GameObject::SetLocalScale(Vec2 s) {
  // Interface layout and animations set the same scale every frame; only a new one counts.
  if (std::bit_cast<std::uint64_t>(s) == std::bit_cast<std::uint64_t>(localScale_)) return;
  localScale_ = s;
  engine_->NoteScaleChange();
}

// Scale first, then rotation. RootVector in the header repeats this for a root, as RootInverse
// does for InverseTransformPoint, so each pair has to change together.
Vec2 GameObject::TransformVector(Vec2 local) const {
  const Vec2 s = lossyScale();
  return Vec2{local.x * s.x, local.y * s.y}.Rotated(rotation());
}

Vec2 GameObject::TransformPoint(Vec2 local) const { return position() + TransformVector(local); }

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
  const Vec2 s = lossyScale();
  const Vec2 d = (world - position()).Rotated(-rotation());
  // Undoes TransformPoint in reverse order. At position (5, 0) with no rotation and scale (2, 1),
  // world (9, 3) gives d = (4, 3) and local (2, 3). An axis scaled to about zero has no inverse
  // and yields 0.
  return {std::fabs(s.x) > 1e-9f ? d.x / s.x : 0.0f, std::fabs(s.y) > 1e-9f ? d.y / s.y : 0.0f};
}

// Hands ownership to the caller, who must store the result or the object is destroyed with it.
// scene_ keeps its old value; nullptr means there was no owner to take it from.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  if (parent_) {
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (it->get() == this) {
        auto owned = std::move(*it);
        siblings.erase(it);
        parent_ = nullptr;
        return owned;
      }
    }
    assert(false && "object missing from its parent's children");
    return nullptr;
  }
  if (scene_) return scene_->RemoveRoot(this);
  return nullptr;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    LogError("ENGINE", Cat("cannot parent ", Path(), " under its own child ", parent->Path()));
    return;
  }
  // The world pose is read before detaching, while the old parents still count.
  const Vec2 worldPos = position();
  const float worldRot = rotation();
  const Vec2 worldScale = lossyScale();
  engine_->NoteScaleChange();  // the scales above it are others now
  Scene* oldScene = scene_;
  auto owned = DetachFromParent();
  if (!owned) return;
  if (parent) {
    parent_ = parent;
    SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(owned));
  } else {
    Scene* target = oldScene ? oldScene : engine_->scenes().GetActiveScene();
    SetSceneRecursive(target);
    target->AddRoot(std::move(owned));
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. Under
    // a scale of about zero the world scale is kept as it is.
    const Vec2 ps = parent ? parent->lossyScale() : Vec2{1, 1};
    localScale_ = {std::fabs(ps.x) > 1e-9f ? worldScale.x / ps.x : worldScale.x,
                   std::fabs(ps.y) > 1e-9f ? worldScale.y / ps.y : worldScale.y};
  }
  // Comes last, so callbacks see the new parent, scene and pose.
  if (live_) RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

const nlohmann::json* ComponentSourceData(const Component& c) {
  const auto& src = c.gameObject()->source();
  if (!src || !src->contains("components") || !(*src)["components"].is_array()) return nullptr;
  int nth = 0;
  for (const auto& other : c.gameObject()->components()) {
    if (other.get() == &c) break;
    // Counts earlier components of the same type, so this relies on components standing in the
    // order of their entries.
    if (other->type() == c.type()) ++nth;
  }
  for (const auto& entry : (*src)["components"]) {
    // nth drops only on entries of the right type. For the second Collider in Collider, Sprite,
    // Collider it starts at 1, the first entry lowers it to 0 and the third is returned.
    if (entry.is_object() && entry.value("type", std::string()) == c.typeName() && nth-- == 0) return &entry;
  }
  return nullptr;
}

}  // namespace hs
