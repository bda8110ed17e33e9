// The component registry: what makes a scene pure data. Each component type registers its name,
// a factory, its fields (JSON name → member) and the methods that messages, action lists,
// buttons and animation events may call:
//
//   void Flower::Reflect(TypeBuilder<Flower>& t) {
//     t.Field("isTimer", &Flower::isTimer);
//     t.Field("ring", &Flower::ring);          // Ref<Image>: resolved after the scene exists
//     t.Method("StartTimer", &Flower::StartTimer);
//   }
//   registry.Register<Flower>("Flower");
//
// Field readers report bad data through LoadContext::Fail, which names the file and JSON path.
//
// Only the source that defines a Reflect needs this header; a component's header declares
// `static void Reflect(TypeBuilder<T>&)` with the names of platform/engine/Reflect.h, which
// Component.h brings, so that the whole of nlohmann/json.hpp stays out of every header.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Template.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace hs {

class Engine;
class Scene;

/// Where a loader is reading: file, JSON path, and the scope that references resolve in.
class LoadContext {
 public:
  LoadContext(Engine& engine, std::string file) : engine_(&engine), file_(std::move(file)) {}

  Engine& engine() const { return *engine_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  void SetLocation(std::string_view file, std::string_view path) {
    // Assigned, not rebuilt: a load sets the location for every object and component.
    file_.assign(file);
    path_.assign(path);
  }

  /// Stops the load: "data/scenes/X.json: /objects/3/components/0/speed: expected a number".
  [[noreturn]] void Fail(std::string_view what) const;
  /// One log line naming the file and path; the load goes on.
  void Warn(std::string_view what) const;
  /// As Warn, for a location saved earlier with Where().
  void Warn(const std::string& where, std::string_view what) const;
  std::string Where() const { return file_ + ": " + (path_.empty() ? "/" : path_); }

  /// Descends into a member or element for the lifetime of the guard.
  class Scope {
   public:
    Scope(LoadContext& ctx, std::string_view key) : ctx_(ctx), saved_(ctx.path_.size()) {
      ctx.path_ += '/';
      ctx.path_ += key;
    }
    Scope(LoadContext& ctx, size_t index) : Scope(ctx, std::to_string(index)) {}
    ~Scope() { ctx_.path_.resize(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& ctx_;
    size_t saved_;
  };

  /// The object that relative reference paths start from (a prefab instance root), if any.
  GameObject* referenceRoot() const { return referenceRoot_.get(); }
  void SetReferenceRoot(GameObject* root) { referenceRoot_ = root; }
  Scene* scene() const { return scene_; }
  void SetScene(Scene* scene) { scene_ = scene; }

  /// Work to do once every object of the file exists (reference resolution).
  void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
  void RunDeferred();

  /// Resolves a reference path now: relative to the reference root, then the file's scene, then
  /// every loaded scene. nullptr when nothing matches.
  GameObject* FindObject(const std::string& path, GameObject* referenceRoot) const;

 private:
  Engine* engine_;
  std::string file_;
  std::string path_;
  Ref<GameObject> referenceRoot_;
  Scene* scene_ = nullptr;
  std::vector<std::function<void()>> deferred_;
};

/// What a field holds as far as scene wiring goes, so that a check of scene data can resolve
/// references, templates and action lists without loading the scene (tools/wiring-check).
enum class FieldKind { Value, ObjectRef, ComponentRef, Template, Actions };

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  FieldKind kind = FieldKind::Value;
  bool isList = false;  ///< a JSON array of that kind
  /// ComponentRef: whether a component is of the referenced type (or derives from it).
  bool (*accepts)(const Component*) = nullptr;
};

namespace detail {
/// The wiring kind of a field type; specialised below for references, templates and actions.
template <typename M>
struct FieldWiring {
  static constexpr FieldKind kind = FieldKind::Value;
  static constexpr bool list = false;
  static constexpr bool (*accepts)(const Component*) = nullptr;
};
template <typename T>
struct FieldWiring<Ref<T>> {
  static constexpr FieldKind kind = std::is_same_v<T, GameObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  static constexpr bool list = false;
  // A pointer, not a reference: an upcast of a reference would compare a non-null address.
  static bool Accepts(const Component* c) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return false;
    } else {
      return dynamic_cast<const T*>(c) != nullptr;
    }
  }
  static constexpr bool (*accepts)(const Component*) = &Accepts;
};
template <typename T>
struct FieldWiring<std::vector<T>> : FieldWiring<T> {
  static constexpr bool list = true;
};
}  // namespace detail

using MethodFn = std::function<void(Component&, const Json& argument)>;

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  /// The frame calls the type has of its own (FrameCallsOf).
  unsigned char frameCalls = kEveryFrameCall;
  std::vector<FieldInfo> fields;  ///< in declaration order, base class fields first
  std::unordered_map<std::string, MethodFn> methods;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodFn* FindMethod(std::string_view n) const;
};

// --- argument conversion for registered methods ---
namespace detail {
long long ReadWholeNumber(const Json& j, long long lo, long long hi, LoadContext& ctx);
double ReadNumber(const Json& j, double lo, double hi, LoadContext& ctx);
/// Whole numbers for integer fields, any number for float fields, within [lo, hi].
template <typename M>
M ReadInRange(const Json& j, double lo, double hi, LoadContext& ctx) {
  if constexpr (std::is_integral_v<M>) {
    return static_cast<M>(ReadWholeNumber(j, static_cast<long long>(lo), static_cast<long long>(hi), ctx));
  } else {
    return static_cast<M>(ReadNumber(j, lo, hi, ctx));
  }
}
/// A method argument as a whole number or a float; 0 (and one log line) when it does not fit.
long long ArgWhole(const Json& j);
double ArgFloat(const Json& j, double limit);
/// An enumeration argument: a registered name or number (any whole number when none are
/// registered); 0 and one log line otherwise.
int ArgEnum(const Json& j, std::type_index type);

template <typename A>
std::decay_t<A> ArgAs(const Json& j) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number()) return j.get<double>() != 0.0;
    return false;
  } else if constexpr (std::is_enum_v<D>) {
    return static_cast<D>(ArgEnum(j, typeid(D)));
  } else if constexpr (std::is_integral_v<D>) {
    if (j.is_number()) return static_cast<D>(ArgWhole(j));
    if (j.is_boolean()) return static_cast<D>(j.get<bool>() ? 1 : 0);
    if (j.is_string()) {
      try {
        return static_cast<D>(std::stoll(j.get<std::string>()));
      } catch (...) {
        return D{};
      }
    }
    return D{};
  } else if constexpr (std::is_floating_point_v<D>) {
    return j.is_number() ? static_cast<D>(ArgFloat(j, std::numeric_limits<D>::max())) : D{};
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_null()) return std::string();
    return j.dump();
  } else {
    static_assert(std::is_same_v<D, Json>, "unsupported method argument type");
    return j;
  }
}
}  // namespace detail

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Registers a data field read from scene JSON.
  template <typename Owner, typename M>
  TypeBuilder& Field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.fields.push_back(FieldInfo{std::move(name),
                                     [member](Component& c, const Json& j, LoadContext& ctx) {
                                       FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
                                     },
                                     detail::FieldWiring<M>::kind, detail::FieldWiring<M>::list,
                                     detail::FieldWiring<M>::accepts});
    return *this;
  }
  /// A number field that data may only set within [lo, hi] (a bad value stops the load).
  template <typename Owner, typename M>
    requires std::is_arithmetic_v<M>
  TypeBuilder& Field(std::string name, M Owner::*member, double lo, double hi) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.fields.push_back(FieldInfo{std::move(name), [member, lo, hi](Component& c, const Json& j, LoadContext& ctx) {
                                       static_cast<T&>(c).*member = detail::ReadInRange<M>(j, lo, hi, ctx);
                                     }});
    return *this;
  }

  /// Registers a callable method with no argument or one int, float, bool, string or JSON argument.
  template <typename Owner, typename R>
  TypeBuilder& Method(const std::string& name, R (Owner::*fn)()) {
    info_.methods[name] = [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  template <typename Owner, typename R, typename A>
  TypeBuilder& Method(const std::string& name, R (Owner::*fn)(A)) {
    info_.methods[name] = [fn](Component& c, const Json& arg) {
      (static_cast<T&>(c).*fn)(detail::ArgAs<A>(arg));
    };
    return *this;
  }
  /// Registers a method implemented by a free callable.
  TypeBuilder& Method(const std::string& name, std::function<void(T&, const Json&)> fn) {
    info_.methods[name] = [fn = std::move(fn)](Component& c, const Json& arg) { fn(static_cast<T&>(c), arg); };
    return *this;
  }

  /// Adds the fields and methods of a registered base class.
  template <typename Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    TypeInfo base;
    TypeBuilder<Base> b(base);
    Base::Reflect(b);
    info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
    for (auto& [k, v] : base.methods) info_.methods.emplace(k, v);
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <typename T>
concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

/// Names of an enumeration's values for scene data ("First" as well as 0).
class EnumNames {
 public:
  static void Set(std::type_index type, std::vector<std::pair<std::string, int>> names);
  static const std::vector<std::pair<std::string, int>>* Get(std::type_index type);
};

template <typename E>
void RegisterEnum(std::vector<std::pair<std::string, int>> names) {
  EnumNames::Set(typeid(E), std::move(names));
}

/// Plain data records (reward or award entries) read as JSON objects.
class StructReaders {
 public:
  using Reader = std::function<void(void*, const Json&, LoadContext&)>;
  static void Set(std::type_index type, Reader reader);
  static const Reader* Get(std::type_index type);
};

template <typename S>
class StructBuilder {
 public:
  template <typename M>
  StructBuilder& Field(std::string name, M S::*member) {
    fields_.emplace_back(std::move(name), [member](S& s, const Json& j, LoadContext& ctx) {
      FieldCodec<M>::Read(j, s.*member, ctx);
    });
    return *this;
  }
  /// A number field that data may only set within [lo, hi].
  template <typename M>
    requires std::is_arithmetic_v<M>
  StructBuilder& Field(std::string name, M S::*member, double lo, double hi) {
    fields_.emplace_back(std::move(name), [member, lo, hi](S& s, const Json& j, LoadContext& ctx) {
      s.*member = detail::ReadInRange<M>(j, lo, hi, ctx);
    });
    return *this;
  }
  std::vector<std::pair<std::string, std::function<void(S&, const Json&, LoadContext&)>>> fields_;
};

template <typename S>
void RegisterStruct(const std::function<void(StructBuilder<S>&)>& describe) {
  StructBuilder<S> b;
  describe(b);
  auto fields = std::move(b.fields_);
  StructReaders::Set(typeid(S), [fields](void* target, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
    S& s = *static_cast<S*>(target);
    for (const auto& [name, read] : fields) {
      auto it = j.find(name);
      if (it == j.end()) continue;
      LoadContext::Scope scope(ctx, name);
      read(s, *it, ctx);
    }
  });
}

class ComponentRegistry {
 public:
  /// Registers T under `name`; T::Reflect(TypeBuilder<T>&) supplies fields and methods if present.
  template <typename T>
  void Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
    info.frameCalls = FrameCallsOf<T>();
    if constexpr (Reflectable<T>) {
      TypeBuilder<T> b(info);
      T::Reflect(b);
    }
    Add(std::move(info));
  }
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  void Add(TypeInfo info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// The registry used by every engine (component types are the same for all of them).
ComponentRegistry& Registry();

// ---------------------------------------------------------------------------------------------
// Field codecs for the common types.

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean()) {
      v = j.get<bool>();
    } else if (j.is_number_integer()) {
      v = j.get<long long>() != 0;
    } else {
      ctx.Fail("expected a boolean");
    }
  }
};

namespace detail {
/// The enumeration codec's reader: a registered name or number (fails through ctx).
int ReadEnumValue(const Json& j, std::type_index type, long long lo, long long hi, LoadContext& ctx);
}  // namespace detail

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, LoadContext& ctx) {
    if constexpr (std::is_integral_v<T>) {
      // Whole numbers that fit the field, checked before any conversion.
      constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
      constexpr long long hi = std::numeric_limits<T>::max() > static_cast<unsigned long long>(LLONG_MAX)
                                   ? LLONG_MAX
                                   : static_cast<long long>(std::numeric_limits<T>::max());
      v = static_cast<T>(detail::ReadWholeNumber(j, lo, hi, ctx));
    } else {
      const double limit = std::is_same_v<T, float> ? kMaxDataFloat : std::numeric_limits<double>::max();
      v = static_cast<T>(detail::ReadNumber(j, -limit, limit, ctx));
    }
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    v = j.get<std::string>();
  }
};

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, LoadContext& ctx);
};

template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, LoadContext& ctx);
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  /// A registered name ("First") or the number of a registered value; an enumeration without
  /// registered names takes any number its underlying type holds.
  static void Read(const Json& j, E& v, LoadContext& ctx) {
    using U = std::underlying_type_t<E>;
    constexpr long long lo = static_cast<long long>(std::numeric_limits<U>::min());
    constexpr long long hi = std::numeric_limits<U>::max() > static_cast<unsigned long long>(INT_MAX)
                                 ? INT_MAX
                                 : static_cast<long long>(std::numeric_limits<U>::max());
    v = static_cast<E>(detail::ReadEnumValue(j, typeid(E), lo, hi, ctx));
  }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope scope(ctx, i);
      FieldCodec<T>::Read(j[i], v[i], ctx);
    }
  }
};

/// Object and component references: a path ("Hook1", "Canvas/WinMenu/Star1"), or null.
template <typename T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
    v.Reset();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected an object path");
    const std::string path = j.get<std::string>();
    if (path.empty()) return;
    Ref<GameObject> root = ctx.referenceRoot();
    const std::string where = ctx.Where();
    Ref<T>* target = &v;
    LoadContext* c = &ctx;
    ctx.Defer([target, path, root, where, c] {
      GameObject* o = c->FindObject(path, root.get());
      if (!o) {
        c->Warn(where, "no object \"" + path + "\"");
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = o;
      } else {
        T* comp = o->GetComponent<T>();
        if (!comp) {
          c->Warn(where, "object \"" + path + "\" has no such component");
          return;
        }
        *target = comp;
      }
    });
  }
};

template <>
struct FieldCodec<Template> {
  static void Read(const Json& j, Template& v, LoadContext& ctx);
};

template <>
struct detail::FieldWiring<Template> {
  static constexpr FieldKind kind = FieldKind::Template;
  static constexpr bool list = false;
  static constexpr bool (*accepts)(const Component*) = nullptr;
};

/// One callback of an action list: target object, component type, method, optional argument.
struct Action {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  Json argument;
  std::string targetPath;  ///< as written, for messages
};

/// A list of callbacks that scene data binds (button clicks, "next", "restart" …).
class ActionList {
 public:
  /// Calls every action in order; a missing target or method logs one line and is skipped.
  void Invoke() const;
  void Add(Action action) { actions_.push_back(std::move(action)); }
  /// Adds a callback from code (runs after the data-bound ones added before it).
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void Clear() {
    actions_.clear();
    listeners_.clear();
  }
  bool empty() const { return actions_.empty() && listeners_.empty(); }
  size_t size() const { return actions_.size() + listeners_.size(); }
  std::vector<Action>& actions() { return actions_; }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  std::vector<Action> actions_;
  std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<ActionList> {
  static void Read(const Json& j, ActionList& v, LoadContext& ctx);
};

template <>
struct detail::FieldWiring<ActionList> {
  static constexpr FieldKind kind = FieldKind::Actions;
  static constexpr bool list = false;
  static constexpr bool (*accepts)(const Component*) = nullptr;
};

/// Structs registered with RegisterStruct.
template <typename S>
struct FieldCodec<S, std::enable_if_t<std::is_class_v<S> && std::is_aggregate_v<S>>> {
  static void Read(const Json& j, S& v, LoadContext& ctx) {
    const auto* reader = StructReaders::Get(typeid(S));
    if (!reader) ctx.Fail("this record type is not registered");
    (*reader)(&v, j, ctx);
  }
};

template <>
struct FieldCodec<LayerMask> {
  static void Read(const Json& j, LayerMask& v, LoadContext& ctx);
};

/// Calls a registered method by name on one component; false when the type has no such method.
bool CallMethod(Component& component, std::string_view method, const Json& argument = Json());

}  // namespace hs
