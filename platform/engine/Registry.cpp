/*
 * Turns scene JSON into typed component fields, and method names from that data into calls, using
 * type, enum and record tables that live for the whole process. Loading has two phases: codecs
 * write plain values at once, while object and component references only queue a closure on the
 * LoadContext, which RunDeferred resolves once the objects exist. Bad field data throws through
 * Fail and ends the load, whereas an unresolved reference or an unfit method argument lets things
 * carry on. Later, ActionList::Invoke walks the loaded actions and reaches methods by name. Record
 * types, and enums written by name, must be registered before data using them is read.
 */
#include "platform/engine/Registry.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Settings.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace hs {

// --- LoadContext ---------------------------------------------------------------------------------

void LoadContext::Fail(std::string_view what) const { throw LoadError(Cat(Where(), ": ", what)); }

void LoadContext::Warn(std::string_view what) const { LogError("SCENE", Cat(Where(), ": ", what)); }

// Deferred work needs this overload: by the time it runs, the Scope guards have unwound and path_
// no longer points at the field that asked.
void LoadContext::Warn(const std::string& where, std::string_view what) const {
  LogError("SCENE", Cat(where, ": ", what));
}

void LoadContext::RunDeferred() {
  // Resolution may defer more work (rare); run until quiet.
  while (!deferred_.empty()) {
    // The batch is moved out first because a callback may call Defer, and growing the vector being
    // iterated would invalidate the loop. New work lands in deferred_ and is picked up by the next
    // pass.
    auto work = std::move(deferred_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    deferred_.clear();
    for (auto& fn : work) fn();
  }
}

namespace {
// Searches in pre-order: an object, then its whole subtree, then its next sibling. With duplicate
// names the first in that order wins, even if a later one sits nearer the root.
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
  // Only a bare name falls back to the search at any depth. A path with a slash must match through
  // Scene::Find or it fails in this scene.
  if (path.find('/') == std::string::npos) return FindByNameDepthFirst(scene->roots(), path);
  return nullptr;
}
}  // namespace

// The first match wins, from the narrowest scope to the widest: reference root, the file's own
// scene, the other loaded scenes, then the persistent scene. An equal name in a nearer scope
// therefore hides one further out.
GameObject* LoadContext::FindObject(const std::string& path, GameObject* referenceRoot) const {
  if (referenceRoot) {
    if (path == "." || path.empty()) return referenceRoot;
    // A lookup that yields the root itself is not accepted here, so the search goes on to the
    // scenes; the root is addressed with "." or an empty path.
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
  // The method map has no transparent hash, so the view must be copied into a string to serve as a
  // key.
  auto it = methods.find(std::string(n));
  return it == methods.end() ? nullptr : &it->second;
}

// byName_ owns the TypeInfo and byType_ only borrows it. The heap allocation keeps the address
// fixed, so pointers handed out by Find survive later additions of other names.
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

// Names come out sorted, since byName_ is an ordered map, and not in order of registration.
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
// Function-local statics are built on first use, so registering is possible whatever order other
// static objects are initialised in.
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

// Null means the type has no registered names, which callers treat as "take plain numbers". The
// pointer stays valid while other types are added, as unordered_map never moves its elements.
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

namespace detail {

// The result is still a long long; ArgAs then casts it to the parameter's own type.
long long ArgWhole(const Json& j) {
  long long v = 0;
  std::string expected;
  if (JsonToInteger(j, LLONG_MIN / 2, LLONG_MAX / 2, v, expected)) return v;
  // Fractions were always cut towards zero; only what no integer can hold is refused.
  if (j.is_number_float() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) < 4.0e18) {
    // The 4.0e18 bound keeps this cast inside the range of long long, where it is defined. It
    // truncates, so -2.7 becomes -2.
    return static_cast<long long>(j.get<double>());
  }
  LogError("ACTIONS", Cat("argument ", j.dump(), " does not fit a whole number; 0 is passed"));
  return 0;
}

// ArgAs calls this only for JSON numbers, with the largest finite value of the target type as the
// limit. For a float parameter 1e39 exceeds about 3.4e38, so it is logged and 0 is passed.
double ArgFloat(const Json& j, double limit) {
  const double d = j.get<double>();
  if (std::isfinite(d) && std::fabs(d) <= limit) return d;
  LogError("ACTIONS", Cat("argument ", j.dump(), " does not fit a number; 0 is passed"));
  return 0.0;
}

// Tries a registered name first, then a number or numeric text. With First = 0 and Second = 1,
// both "Second" and "1" give 1, while "7" parses but matches no value, so it is logged and gives
// 0. Booleans skip the check against the names.
int ArgEnum(const Json& j, std::type_index type) {
  const auto* names = EnumNames::Get(type);
  long long v = 0;
  std::string expected;
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  if (j.is_string() && names) {
    for (const auto& [n, value] : *names) {
      if (n == j.get<std::string>()) return value;
    }
  }
  if (j.is_string()) {
    // Numbers written as text, as arguments always allowed.
    const std::string& text = j.get<std::string>();
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be consumed, so "12abc" is refused. strtoll saturates on overflow, and
    // the int range check then rejects that result too.
    if (!text.empty() && *end == '\0' && parsed >= INT_MIN && parsed <= INT_MAX) v = parsed;
    else if (!text.empty()) {
      LogError("ACTIONS", Cat("argument ", j.dump(), " names no value; 0 is passed"));
      return 0;
    }
  } else if (j.is_number()) {
    if (!JsonToInteger(j, INT_MIN, INT_MAX, v, expected)) {
      LogError("ACTIONS", Cat("argument ", j.dump(), " names no value; 0 is passed"));
      return 0;
    }
  } else {
    // Null, arrays and objects give 0 without a log line; null is what an action without "arg"
    // passes.
    return 0;
  }
  if (!names) return static_cast<int>(v);
  for (const auto& [n, value] : *names) {
    if (value == v) return value;
  }
  LogError("ACTIONS", Cat("argument ", j.dump(), " names no value; 0 is passed"));
  return 0;
}

long long ReadWholeNumber(const Json& j, long long lo, long long hi, LoadContext& ctx) {
  long long v = 0;
  std::string expected;
  // Fail never returns, so v is only handed back after a successful conversion.
  if (!JsonToInteger(j, lo, hi, v, expected)) ctx.Fail(j.is_number() ? expected : "expected a number");
  return v;
}

double ReadNumber(const Json& j, double lo, double hi, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  double v = 0;
  std::string expected;
  if (!JsonToNumber(j, lo, hi, v, expected)) ctx.Fail(expected);
  return v;
}

// With registered names a number must equal one of their values, and lo and hi play no part; they
// bound the number only when the enum has no names.
int ReadEnumValue(const Json& j, std::type_index type, long long lo, long long hi, LoadContext& ctx) {
  const auto* names = EnumNames::Get(type);
  // Dereferences names, so it may be called only on the branches where names is known to be
  // non-null. It builds text such as "First (0), Second (1)".
  auto known = [&] {
    std::string list;
    for (const auto& [n, value] : *names) list += Cat(list.empty() ? "" : ", ", n, " (", value, ")");
    return list;
  };
  if (j.is_number()) {
    if (!names) return static_cast<int>(ReadWholeNumber(j, lo, hi, ctx));
    long long v = 0;
    std::string expected;
    if (JsonToInteger(j, INT_MIN, INT_MAX, v, expected)) {
      for (const auto& [n, value] : *names) {
        if (value == v) return value;
      }
    }
    ctx.Fail("expected one of " + known());
  }
  if (j.is_string() && names) {
    for (const auto& [n, value] : *names) {
      if (n == j.get<std::string>()) return value;
    }
    ctx.Fail("unknown value \"" + j.get<std::string>() + "\" (one of " + known() + ")");
  }
  // Reached by booleans, null, arrays and objects, and also by a string when the enum has no
  // registered names to match it against.
  ctx.Fail("expected an enumeration value");
}

}  // namespace detail

namespace {
float ReadFloat(const Json& j, LoadContext& ctx) {
  return static_cast<float>(detail::ReadNumber(j, -kMaxDataFloat, kMaxDataFloat, ctx));
}
}  // namespace

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, LoadContext& ctx) {
  if (j.is_array() && j.size() >= 2 && j.size() <= 3 && j[0].is_number() && j[1].is_number()) {
    // A third element is allowed and must be a finite number in range as well, but it is then
    // dropped: [1, 2, 5] reads as (1, 2).
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) || std::fabs(j[i].get<double>()) > kMaxDataFloat) {
        ctx.Fail("expected finite numbers");
      }
    }
    v = {static_cast<float>(j[0].get<double>()), static_cast<float>(j[1].get<double>())};
    return;
  }
  if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    float x = 0.0f, y = 0.0f;
    {
      LoadContext::Scope sx(ctx, "x");
      x = ReadFloat(j["x"], ctx);
    }
    {
      LoadContext::Scope sy(ctx, "y");
      y = ReadFloat(j["y"], ctx);
    }
    v = {x, y};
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
    // Alpha starts at 1, so a three-element array is opaque.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(ctx, i);
      if (!j[i].is_number()) ctx.Fail("expected a colour");
      // Channels are 0 to 1; a little over 1 brightens, as the renderer allows.
      parts[i] = static_cast<float>(detail::ReadNumber(j[i], -1000.0, 1000.0, ctx));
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
  // A prefab takes precedence over a scene object of the same name. Otherwise the text is treated
  // as an object path, and sceneObject stays unset until RunDeferred.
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
  // Sized once before the loop because the target codec queues a closure holding the address of
  // act.target. Growing the vector per action could move the elements and leave those addresses
  // dangling; for the same reason the list must stay in place until RunDeferred.
  v.actions().resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Scope s(ctx, i);
    const Json& a = j[i];
    if (!a.is_object() || !a.contains("method") || !a["method"].is_string()) {
      ctx.Fail("expected an action {\"target\", \"component\", \"method\", \"arg\"}");
    }
    Action& act = v.actions()[i];
    act.method = a["method"].get<std::string>();
    if (a.contains("component")) {
      LoadContext::Scope sc(ctx, "component");
      // A null or absent component leaves the name empty, which makes Invoke send the method to
      // the object as a whole.
      if (!a["component"].is_null()) FieldCodec<std::string>::Read(a["component"], act.component, ctx);
    }
    act.argument = a.contains("arg") ? a["arg"] : Json();
    if (a.contains("target") && a["target"].is_string()) act.targetPath = a["target"].get<std::string>();
    if (a.contains("target")) {
      LoadContext::Scope st(ctx, "target");
      FieldCodec<Ref<GameObject>>::Read(a["target"], act.target, ctx);
    }
  }
}

// A number is taken as the bits themselves, while names are combined with OR: names on layers 0
// and 2 give 1 | 4 = 5. An empty array gives 0.
void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext& ctx) {
  v.value = 0;
  auto add = [&](const Json& name) {
    if (!name.is_string()) ctx.Fail("expected a layer name");
    const int layer = Layers::NameToLayer(name.get<std::string>());
    // The upper bound also keeps the shift below defined, since shifting a 32-bit value by 32 or
    // more is not.
    if (layer < 0 || layer >= 32) ctx.Fail("unknown layer \"" + name.get<std::string>() + "\"");
    v.value |= 1u << layer;
  };
  if (j.is_number()) {
    v.value = static_cast<uint32_t>(detail::ReadWholeNumber(j, 0, 0xffffffffLL, ctx));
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
  // Copied as well, so a listener added during this call first runs on the next Invoke.
  const auto listeners = listeners_;
  for (const auto& a : actions) {
    // Looked up at this action's turn, so the check reflects what earlier actions did. A null
    // target skips this action only.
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
  // Listeners run after all the actions, even if some of those were skipped.
  for (const auto& fn : listeners) fn();
}

// The result says only that a method was found and called; the method's own return value is
// discarded. Converting the argument happens inside the registered closure, and a method without
// parameters ignores it.
bool CallMethod(Component& component, std::string_view method, const Json& argument) {
  const TypeInfo* info = component.type();
  if (!info) return false;
  const MethodFn* fn = info->FindMethod(method);
  if (!fn) return false;
  (*fn)(component, argument);
  return true;
}

}  // namespace hs
