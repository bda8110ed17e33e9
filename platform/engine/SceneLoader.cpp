#include "platform/engine/SceneLoader.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace hs {

/// The loader builds objects before they go live, which needs a few private members.
struct SceneLoaderAccess {
  static void AttachUnder(GameObject* parent, std::unique_ptr<GameObject> child) {
    child->parent_ = parent;
    child->scene_ = parent->scene_;
    parent->children_.push_back(std::move(child));
  }
  static void AddRoot(Scene& scene, std::unique_ptr<GameObject> o) { scene.AddRoot(std::move(o)); }
  static void SetActiveSelf(GameObject& o, bool active) { o.activeSelf_ = active; }
  static bool IsLive(const GameObject& o) { return o.live_; }
  static void GoLive(GameObject& o) { o.GoLive(); }
  static void Attach(GameObject& o, std::unique_ptr<Component> c, std::type_index t) {
    o.AttachComponent(std::move(c), t);
  }
  static void SetType(Component& c, const TypeInfo* info) { c.type_ = info; }
  static bool& Enabled(Component& c) { return c.enabled_; }
};

namespace {

constexpr int kMaxPrefabDepth = 16;

std::string DisplayPath(const Engine& engine, const std::string& relative) {
  return SceneLoader::DisplayPath(engine, relative);
}

std::string FullPath(const Engine& engine, const std::string& relative) { return engine.dataDir() + "/" + relative; }

Json ReadJson(const Engine& engine, const std::string& relative) { return SceneLoader::ReadDataJson(engine, relative); }

}  // namespace

std::string SceneLoader::DisplayPath(const Engine& engine, const std::string& relative) {
  const std::string& dir = engine.dataDir();
  const bool isData = dir.size() >= 4 && dir.compare(dir.size() - 4, 4, "data") == 0;
  return isData ? "data/" + relative : dir + "/" + relative;
}

Json SceneLoader::ReadDataJson(const Engine& engine, const std::string& relative) {
  const std::string shown = DisplayPath(engine, relative);
  std::ifstream in(FullPath(engine, relative), std::ios::binary);
  if (!in) throw LoadError(shown + ": file not found");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw LoadError(Cat(shown, ": malformed JSON at line ", line, ", column ", col > 1 ? col - 1 : 1));
  }
}

namespace {

struct PrefabCache {
  std::map<std::string, std::shared_ptr<const Json>> expanded;
  std::string dataDir;
};
PrefabCache& Cache() {
  static PrefabCache c;
  static const bool reset = ResetWhenEnginesEnd([] { Cache() = PrefabCache(); });
  (void)reset;
  return c;
}

class Expander {
 public:
  explicit Expander(Engine& engine) : engine_(engine), ctx_(engine, "") {}

  Json Expand(const Json& obj, const std::string& file, const std::string& path, int depth) {
    ctx_.SetLocation(file, path);
    if (!obj.is_object()) ctx_.Fail("expected an object");
    if (obj.contains("prefab")) {
      const Json& p = obj["prefab"];
      if (!p.is_string()) {
        LoadContext::Scope s(ctx_, "prefab");
        ctx_.Fail("expected a prefab name");
      }
      Json base = *Prefab(p.get<std::string>(), depth + 1, file, path);
      base["$instance"] = true;
      Override(base, obj, file, path, depth);
      return base;
    }
    Json result = obj;
    Annotate(result, file, path);
    if (result.contains("components")) {
      Json& comps = result["components"];
      LoadContext::Scope s(ctx_, "components");
      if (!comps.is_array()) ctx_.Fail("expected an array");
      for (size_t i = 0; i < comps.size(); ++i) {
        if (!comps[i].is_object()) {
          LoadContext::Scope si(ctx_, i);
          ctx_.Fail("expected an object");
        }
        Annotate(comps[i], file, Cat(path, "/components/", i));
      }
    }
    if (result.contains("children")) {
      Json& kids = result["children"];
      if (!kids.is_array()) {
        LoadContext::Scope s(ctx_, "children");
        ctx_.Fail("expected an array");
      }
      for (size_t i = 0; i < kids.size(); ++i) kids[i] = Expand(obj["children"][i], file, Cat(path, "/children/", i), depth);
    }
    return result;
  }

  std::shared_ptr<const Json> Prefab(const std::string& name, int depth, const std::string& fromFile,
                                     const std::string& fromPath) {
    PrefabCache& cache = Cache();
    if (cache.dataDir != engine_.dataDir()) {
      cache.expanded.clear();
      cache.dataDir = engine_.dataDir();
    }
    if (auto it = cache.expanded.find(name); it != cache.expanded.end()) return it->second;
    ctx_.SetLocation(fromFile, fromPath);
    if (!SceneLoader::IsSafeName(name)) ctx_.Fail("bad prefab name \"" + name + "\"");
    if (depth > kMaxPrefabDepth) ctx_.Fail("prefab \"" + name + "\" nests too deep (does it contain itself?)");
    const std::string rel = "prefabs/" + name + ".json";
    if (!std::filesystem::exists(FullPath(engine_, rel))) ctx_.Fail("no prefab \"" + name + "\"");
    const Json raw = ReadJson(engine_, rel);
    Json expanded = Expand(raw, DisplayPath(engine_, rel), "", depth);
    if (!expanded.contains("name")) expanded["name"] = name;
    auto shared = std::make_shared<const Json>(std::move(expanded));
    cache.expanded[name] = shared;
    return shared;
  }

 private:
  static void Annotate(Json& j, const std::string& file, const std::string& path) {
    j["$file"] = file;
    j["$path"] = path;
  }

  void Override(Json& base, const Json& over, const std::string& file, const std::string& path, int depth) {
    static const char* kPlain[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};
    for (const char* key : kPlain) {
      if (over.contains(key)) base[key] = over[key];
    }
    Annotate(base, file, path);
    if (over.contains("components")) {
      const Json& oc = over["components"];
      LoadContext::Scope s(ctx_, "components");
      if (!oc.is_array()) ctx_.Fail("expected an array");
      if (!base.contains("components")) base["components"] = Json::array();
      Json& bc = base["components"];
      std::map<std::string, int> seen;
      for (size_t j = 0; j < oc.size(); ++j) {
        LoadContext::Scope sj(ctx_, j);
        if (!oc[j].is_object() || !oc[j].contains("type") || !oc[j]["type"].is_string()) {
          ctx_.Fail("expected a component with a \"type\"");
        }
        const std::string type = oc[j]["type"].get<std::string>();
        const int nth = seen[type]++;
        Json* match = nullptr;
        int count = 0;
        for (auto& c : bc) {
          if (c.value("type", "") == type && count++ == nth) {
            match = &c;
            break;
          }
        }
        const std::string cpath = Cat(path, "/components/", j);
        if (match) {
          for (auto& [k, v] : oc[j].items()) (*match)[k] = v;
          Annotate(*match, file, cpath);
        } else {
          Json c = oc[j];
          Annotate(c, file, cpath);
          bc.push_back(std::move(c));
        }
      }
    }
    if (over.contains("children")) {
      const Json& kids = over["children"];
      if (!kids.is_array()) {
        LoadContext::Scope s(ctx_, "children");
        ctx_.Fail("expected an array");
      }
      if (!base.contains("children")) base["children"] = Json::array();
      Json& bk = base["children"];
      for (size_t j = 0; j < kids.size(); ++j) {
        const std::string cpath = Cat(path, "/children/", j);
        const Json& oc = kids[j];
        Json* match = nullptr;
        if (oc.is_object() && oc.contains("name") && oc["name"].is_string()) {
          for (auto& b : bk) {
            if (b.value("name", "") == oc["name"].get<std::string>()) {
              match = &b;
              break;
            }
          }
        }
        if (match && !oc.contains("prefab")) {
          Override(*match, oc, file, cpath, depth);
        } else if (match) {
          *match = Expand(oc, file, cpath, depth);
        } else {
          bk.push_back(Expand(oc, file, cpath, depth));
        }
      }
    }
  }

  Engine& engine_;
  LoadContext ctx_;
};

class Builder {
 public:
  Builder(Engine& engine, LoadContext& ctx) : engine_(engine), ctx_(ctx) {}

  /// Builds an object tree (not live). The new object is attached under `parent` or as a root of `scene`.
  GameObject* Build(const Json& j, GameObject* parent, Scene* scene, GameObject* referenceRoot) {
    ctx_.SetLocation(j.value("$file", ctx_.file()), j.value("$path", std::string()));
    std::string name = "GameObject";
    if (j.contains("name")) {
      LoadContext::Scope s(ctx_, "name");
      FieldCodec<std::string>::Read(j["name"], name, ctx_);
    }
    auto owned = std::make_unique<GameObject>(engine_, name);
    GameObject* obj = owned.get();
    if (parent) {
      SceneLoaderAccess::AttachUnder(parent, std::move(owned));
    } else {
      SceneLoaderAccess::AddRoot(*scene, std::move(owned));
    }
    ReadObjectFields(j, *obj);
    obj->SetSource(std::make_shared<const Json>(j));
    if (j.contains("$instance")) referenceRoot = obj;
    ctx_.SetReferenceRoot(referenceRoot);
    if (j.contains("components")) {
      const Json& comps = j["components"];
      for (size_t i = 0; i < comps.size(); ++i) ReadComponent(comps[i], *obj, referenceRoot);
    }
    if (j.contains("children")) {
      for (const auto& child : j["children"]) Build(child, obj, scene, referenceRoot);
    }
    return obj;
  }

 private:
  void ReadObjectFields(const Json& j, GameObject& obj) {
    if (j.contains("tag")) {
      LoadContext::Scope s(ctx_, "tag");
      std::string tag;
      FieldCodec<std::string>::Read(j["tag"], tag, ctx_);
      obj.SetTag(tag);
    }
    if (j.contains("layer")) {
      LoadContext::Scope s(ctx_, "layer");
      const Json& l = j["layer"];
      if (l.is_string()) {
        const int layer = Layers::NameToLayer(l.get<std::string>());
        if (layer < 0) ctx_.Warn("unknown layer \"" + l.get<std::string>() + "\"");
        obj.SetLayer(layer);
      } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
        obj.SetLayer(l.get<int>());
      } else {
        ctx_.Fail("expected a layer name or a number from 0 to 31");
      }
    }
    if (j.contains("active")) {
      LoadContext::Scope s(ctx_, "active");
      bool active = true;
      FieldCodec<bool>::Read(j["active"], active, ctx_);
      SceneLoaderAccess::SetActiveSelf(obj, active);
    }
    if (j.contains("position")) {
      LoadContext::Scope s(ctx_, "position");
      const Json& p = j["position"];
      if (!p.is_array() || p.size() < 2 || p.size() > 3) ctx_.Fail("expected [x, y] or [x, y, z]");
      for (const auto& v : p) {
        if (!v.is_number()) ctx_.Fail("expected numbers");
      }
      obj.SetLocalPosition({p[0].get<float>(), p[1].get<float>()});
      if (p.size() == 3) obj.SetLocalZ(p[2].get<float>());
    }
    if (j.contains("rotation")) {
      LoadContext::Scope s(ctx_, "rotation");
      float r = 0.0f;
      FieldCodec<float>::Read(j["rotation"], r, ctx_);
      obj.SetLocalRotation(r);
    }
    if (j.contains("scale")) {
      LoadContext::Scope s(ctx_, "scale");
      const Json& sc = j["scale"];
      Vec2 scale{1, 1};
      if (sc.is_number()) {
        scale = {sc.get<float>(), sc.get<float>()};
      } else {
        FieldCodec<Vec2>::Read(sc, scale, ctx_);
      }
      obj.SetLocalScale(scale);
    }
  }

  void ReadComponent(const Json& c, GameObject& obj, GameObject* referenceRoot) {
    ctx_.SetLocation(c.value("$file", ctx_.file()), c.value("$path", std::string()));
    if (!c.contains("type") || !c["type"].is_string()) ctx_.Fail("expected a component with a \"type\"");
    const std::string type = c["type"].get<std::string>();
    const TypeInfo* info = Registry().Find(type);
    if (!info) {
      LoadContext::Scope s(ctx_, "type");
      ctx_.Fail("unknown component type \"" + type + "\"");
    }
    auto comp = info->factory();
    SceneLoaderAccess::SetType(*comp, info);
    Component* raw = comp.get();
    if (c.contains("enabled")) {
      LoadContext::Scope s(ctx_, "enabled");
      FieldCodec<bool>::Read(c["enabled"], SceneLoaderAccess::Enabled(*raw), ctx_);
    }
    SceneLoaderAccess::Attach(obj, std::move(comp), info->type);
    ctx_.SetReferenceRoot(referenceRoot);
    for (const auto& [key, value] : c.items()) {
      if (key == "type" || key == "enabled" || key.starts_with("$")) continue;
      LoadContext::Scope s(ctx_, key);
      const FieldInfo* field = info->FindField(key);
      if (!field) {
        ctx_.Warn("unknown field of " + type);
        continue;
      }
      field->read(*raw, value, ctx_);
    }
  }

  Engine& engine_;
  LoadContext& ctx_;
};

void DestroyUnbuilt(Engine& engine, Scene& scene) {
  while (!scene.roots().empty()) engine.DestroyImmediate(scene.roots().back().get());
}

}  // namespace

std::string SceneLoader::ScenePath(const Engine& engine, const std::string& name) {
  return FullPath(engine, "scenes/" + name + ".json");
}

bool SceneLoader::IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  for (char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                    ch == '-' || ch == ' ' || ch == '.';
    if (!ok) return false;
  }
  return name.find("..") == std::string::npos && name[0] != '.';
}

bool SceneLoader::PrefabExists(const Engine& engine, const std::string& name) {
  return IsSafeName(name) && std::filesystem::exists(FullPath(engine, "prefabs/" + name + ".json"));
}

void SceneLoader::ClearCache() { Cache().expanded.clear(); }

std::optional<Json> SceneLoader::ReadScene(const Engine& engine, const std::string& name, std::string* error) {
  Engine& e = const_cast<Engine&>(engine);
  const std::string rel = "scenes/" + name + ".json";
  try {
    if (!IsSafeName(name)) throw LoadError("bad scene name \"" + name + "\"");
    const Json raw = ReadJson(engine, rel);
    const std::string shown = DisplayPath(engine, rel);
    if (!raw.is_object() || !raw.contains("objects") || !raw["objects"].is_array()) {
      throw LoadError(shown + ": expected an object with an \"objects\" array");
    }
    Json out = raw;
    Expander expander(e);
    for (size_t i = 0; i < raw["objects"].size(); ++i) {
      out["objects"][i] = expander.Expand(raw["objects"][i], shown, Cat("/objects/", i), 0);
    }
    return out;
  } catch (const LoadError& err) {
    if (error) *error = err.what();
    return std::nullopt;
  }
}

bool SceneLoader::BuildScene(Engine& engine, Scene& scene, const std::string& name) {
  std::string error;
  auto data = ReadScene(engine, name, &error);
  if (!data) {
    LogError("SCENE", error);
    return false;
  }
  LoadContext ctx(engine, DisplayPath(engine, "scenes/" + name + ".json"));
  ctx.SetScene(&scene);
  try {
    Builder builder(engine, ctx);
    for (const auto& obj : (*data)["objects"]) builder.Build(obj, nullptr, &scene, nullptr);
    ctx.RunDeferred();
  } catch (const LoadError& err) {
    LogError("SCENE", err.what());
    DestroyUnbuilt(engine, scene);
    return false;
  }
  return true;
}

GameObject* SceneLoader::InstantiateData(Engine& engine, const Json& data, const std::string& name, Vec2 position,
                                         float rotation, GameObject* parent) {
  Scene* scene = parent ? parent->scene() : engine.scenes().GetActiveScene();
  if (!scene) scene = engine.scenes().CreateScene("Untitled");
  LoadContext ctx(engine, data.value("$file", std::string("(template)")));
  ctx.SetScene(scene);
  GameObject* root = nullptr;
  try {
    Builder builder(engine, ctx);
    root = builder.Build(data, parent, scene, nullptr);
    root->SetName(name);
    root->SetPosition(position);
    root->SetRotation(rotation);
    ctx.RunDeferred();
  } catch (const LoadError& err) {
    LogError("SCENE", err.what());
    if (root) engine.DestroyImmediate(root);
    return nullptr;
  }
  Ref<GameObject> ref(root);
  if (parent && !SceneLoaderAccess::IsLive(*parent)) return root;  // becomes live with its parent
  SceneLoaderAccess::GoLive(*root);
  return ref.get();
}

GameObject* SceneLoader::InstantiatePrefab(Engine& engine, const std::string& prefab, Vec2 position, float rotation,
                                           GameObject* parent) {
  std::shared_ptr<const Json> data;
  try {
    Expander expander(engine);
    data = expander.Prefab(prefab, 0, "(instantiate)", "");
  } catch (const LoadError& err) {
    LogError("SCENE", err.what());
    return nullptr;
  }
  Json instance = *data;
  instance["$instance"] = true;
  return InstantiateData(engine, instance, instance.value("name", prefab), position, rotation, parent);
}

}  // namespace hs
