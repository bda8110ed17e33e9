#include "platform/engine/Registry.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Settings.h"

namespace hs {

// --- LoadContext ---------------------------------------------------------------------------------

void LoadContext::Fail(std::string_view what) const { throw LoadError(Cat(Where(), ": ", what)); }

void LoadContext::Warn(std::string_view what) const { LogError("SCENE", Cat(Where(), ": ", what)); }

void LoadContext::Warn(const std::string& where, std::string_view what) const {
  LogError("SCENE", Cat(where, ": ", what));
}

void LoadContext::RunDeferred() {
  // Resolution may defer more work (rare); run until quiet.
  while (!deferred_.empty()) {
    auto work = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : work) fn();
  }
}

namespace {
GameObject* FindByNameDepthFirst(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
  for (const auto& o : list) {
    if (o->name() == name) return o.get();
    if (GameObject* found = FindByNameDepthFirst(o->children(), name)) return found;
  }
  return nullptr;
}
GameObject* FindInScene(const Scene* scene, const std::string& path) {
  if (!scene) return nullptr;
  if (GameObject* o = scene->Find(path)) return o;
  if (path.find('/') == std::string::npos) return FindByNameDepthFirst(scene->roots(), path);
  return nullptr;
}
}  // namespace

GameObject* LoadContext::FindObject(const std::string& path, GameObject* referenceRoot) const {
  if (referenceRoot) {
    if (path == "." || path.empty()) return referenceRoot;
    if (GameObject* o = referenceRoot->Find(path); o && o != referenceRoot) return o;
  }
  if (GameObject* o = FindInScene(scene_, path)) return o;
  SceneManager& sm = engine_->scenes();
  for (Scene* s : sm.LoadedScenes()) {
    if (s == scene_) continue;
    if (GameObject* o = FindInScene(s, path)) return o;
  }
  return FindInScene(sm.persistentScene(), path);
}

// --- registry --------------------------------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const MethodFn* TypeInfo::FindMethod(std::string_view n) const {
  auto it = methods.find(std::string(n));
  return it == methods.end() ? nullptr : &it->second;
}

void ComponentRegistry::Add(TypeInfo info) {
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  byType_[raw->type] = raw;
  byName_[raw->name] = std::move(owned);
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, info] : byName_) out.push_back(name);
  return out;
}

ComponentRegistry& Registry() {
  static ComponentRegistry registry;
  return registry;
}

namespace {
std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>>& Enums() {
  static std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> m;
  return m;
}
std::unordered_map<std::type_index, StructReaders::Reader>& Structs() {
  static std::unordered_map<std::type_index, StructReaders::Reader> m;
  return m;
}
}  // namespace

void EnumNames::Set(std::type_index type, std::vector<std::pair<std::string, int>> names) {
  Enums()[type] = std::move(names);
}

const std::vector<std::pair<std::string, int>>* EnumNames::Get(std::type_index type) {
  auto it = Enums().find(type);
  return it == Enums().end() ? nullptr : &it->second;
}

void StructReaders::Set(std::type_index type, Reader reader) { Structs()[type] = std::move(reader); }

const StructReaders::Reader* StructReaders::Get(std::type_index type) {
  auto it = Structs().find(type);
  return it == Structs().end() ? nullptr : &it->second;
}

// --- codecs ------------------------------------------------------------------------------------------

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, LoadContext& ctx) {
  if (j.is_array() && j.size() >= 2 && j.size() <= 3 && j[0].is_number() && j[1].is_number()) {
    v = {j[0].get<float>(), j[1].get<float>()};
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) ctx.Fail("expected finite numbers");
    return;
  }
  if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    v = {j["x"].get<float>(), j["y"].get<float>()};
    return;
  }
  ctx.Fail("expected a vector [x, y]");
}

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    auto c = Color::Parse(j.get<std::string>());
    if (!c) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = *c;
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) ctx.Fail("expected a colour");
      parts[i] = j[i].get<float>();
    }
    v = {parts[0], parts[1], parts[2], parts[3]};
    return;
  }
  ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
}

void FieldCodec<Template>::Read(const Json& j, Template& v, LoadContext& ctx) {
  v = Template{};
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a prefab name or an object path");
  v.text = j.get<std::string>();
  if (v.text.empty()) return;
  if (SceneLoader::PrefabExists(ctx.engine(), v.text)) {
    v.prefab = v.text;
    return;
  }
  FieldCodec<Ref<GameObject>>::Read(j, v.sceneObject, ctx);
}

void FieldCodec<ActionList>::Read(const Json& j, ActionList& v, LoadContext& ctx) {
  v.Clear();
  if (j.is_null()) return;
  if (!j.is_array()) ctx.Fail("expected an array of actions");
  v.actions().resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Scope s(ctx, i);
    const Json& a = j[i];
    if (!a.is_object() || !a.contains("method") || !a["method"].is_string()) {
      ctx.Fail("expected an action {\"target\", \"component\", \"method\", \"arg\"}");
    }
    Action& act = v.actions()[i];
    act.method = a["method"].get<std::string>();
    act.component = a.value("component", "");
    act.argument = a.contains("arg") ? a["arg"] : Json();
    act.targetPath = a.value("target", "");
    if (a.contains("target")) {
      LoadContext::Scope st(ctx, "target");
      FieldCodec<Ref<GameObject>>::Read(a["target"], act.target, ctx);
    }
  }
}

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext& ctx) {
  v.value = 0;
  auto add = [&](const Json& name) {
    if (!name.is_string()) ctx.Fail("expected a layer name");
    const int layer = Layers::NameToLayer(name.get<std::string>());
    if (layer < 0 || layer >= 32) ctx.Fail("unknown layer \"" + name.get<std::string>() + "\"");
    v.value |= 1u << layer;
  };
  if (j.is_number_integer()) {
    v.value = static_cast<uint32_t>(j.get<long long>());
  } else if (j.is_string()) {
    add(j);
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(ctx, i);
      add(j[i]);
    }
  } else {
    ctx.Fail("expected a layer mask (a number, a layer name or a list of names)");
  }
}

void ActionList::Invoke() const {
  // Copy: an action may change the list it belongs to (a button that rebinds itself).
  const std::vector<Action> actions = actions_;
  const auto listeners = listeners_;
  for (const auto& a : actions) {
    GameObject* target = a.target.get();
    if (!target) {
      LogError("ACTIONS", Cat("target \"", a.targetPath, "\" of ", a.method, " is gone"));
      continue;
    }
    if (a.component.empty()) {
      if (!target->SendMessage(a.method, a.argument)) {
        LogError("ACTIONS", Cat(target->Path(), " has no method ", a.method));
      }
      continue;
    }
    Component* c = target->GetComponentByTypeName(a.component);
    if (!c || !CallMethod(*c, a.method, a.argument)) {
      LogError("ACTIONS", Cat(target->Path(), ": no ", a.component, ".", a.method));
    }
  }
  for (const auto& fn : listeners) fn();
}

bool CallMethod(Component& component, std::string_view method, const Json& argument) {
  const TypeInfo* info = component.type();
  if (!info) return false;
  const MethodFn* fn = info->FindMethod(method);
  if (!fn) return false;
  (*fn)(component, argument);
  return true;
}

}  // namespace hs
