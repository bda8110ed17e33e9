#include "platform/engine/SceneLoader.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include <sys/stat.h>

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
// Objects one scene (or one prefab instance) may create with all its prefabs expanded: far above
// any level, far below what would take the game down (ten prefabs of ten copies each nest to
// 10^10).
constexpr long long kMaxObjects = 20000;

/// The string at `key` of a JSON object, or `fallback` when absent or not a string.
std::string StringAt(const Json& j, const char* key, const std::string& fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

/// The same without a copy: a view into `j` (or `fallback`), valid while both are.
std::string_view StringViewAt(const Json& j, const char* key, std::string_view fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>()) : fallback;
}

std::string FullPath(const Engine& engine, const std::string& relative) { return engine.dataDir() + "/" + relative; }

std::string DisplayPathIn(const std::string& dir, const std::string& relative) {
  const bool isData = dir.size() >= 4 && dir.compare(dir.size() - 4, 4, "data") == 0;
  return isData ? "data/" + relative : dir + "/" + relative;
}

Json ReadJsonIn(const std::string& dir, const std::string& relative) {
  Json out;
  std::string error;
  if (!ReadJsonFile(dir + "/" + relative, out, &error)) {
    throw LoadError(DisplayPathIn(dir, relative) + ": " + error);
  }
  return out;
}

}  // namespace

std::string SceneLoader::DisplayPath(const Engine& engine, const std::string& relative) {
  return DisplayPathIn(engine.dataDir(), relative);
}

Json SceneLoader::ReadDataJson(const Engine& engine, const std::string& relative) {
  return ReadJsonIn(engine.dataDir(), relative);
}

namespace {

/// What a data file looked like when it was read: a later look tells whether it may have
/// changed since (rewritten in place, replaced by a rename, removed).
struct FileStamp {
  std::string path;
  long long size = -1;  ///< -1: the file was not there
  long long mtimeNs = 0;
  unsigned long long inode = 0;

  static FileStamp Of(const std::string& path) {
    FileStamp f;
    f.path = path;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
      f.size = static_cast<long long>(st.st_size);
      f.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
      f.inode = static_cast<unsigned long long>(st.st_ino);
    }
    return f;
  }
  bool Current() const {
    const FileStamp now = Of(path);
    return now.size == size && now.mtimeNs == mtimeNs && now.inode == inode;
  }
  static bool AllCurrent(const std::vector<FileStamp>& files) {
    for (const auto& f : files) {
      if (!f.Current()) return false;
    }
    return true;
  }
  /// Keeps one stamp a file.
  static void Dedupe(std::vector<FileStamp>& files) {
    std::sort(files.begin(), files.end(), [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
    files.erase(std::unique(files.begin(), files.end(),
                            [](const FileStamp& a, const FileStamp& b) { return a.path == b.path; }),
                files.end());
  }
};

struct PrefabCache {
  struct Entry {
    std::shared_ptr<const Json> data;
    long long objects = 0;         ///< objects the expanded prefab creates
    std::vector<FileStamp> files;  ///< the prefab's file and those of the prefabs inside it
  };
  std::map<std::string, Entry> expanded;
  std::string dataDir;

  /// Forgets the expanded prefabs whose files changed on disk since they were read.
  void DropChanged() {
    for (auto it = expanded.begin(); it != expanded.end();) {
      it = FileStamp::AllCurrent(it->second.files) ? std::next(it) : expanded.erase(it);
    }
  }
  /// The same for one prefab.
  void DropChanged(const std::string& name) {
    auto it = expanded.find(name);
    if (it != expanded.end() && !FileStamp::AllCurrent(it->second.files)) expanded.erase(it);
  }
};
PrefabCache& Cache() {
  static PrefabCache c;
  static const bool reset = ResetWhenEnginesEnd([] { Cache() = PrefabCache(); });
  (void)reset;
  return c;
}

// Expansion reads only files of the data folder and its own cache, so that it can also run on a
// worker thread (PrepareScene) with a cache of its own; `engine` is only named in messages' context.
class Expander {
 public:
  explicit Expander(Engine& engine) : Expander(engine, engine.dataDir(), Cache()) {}
  Expander(Engine& engine, std::string dataDir, PrefabCache& cache)
      : dataDir_(std::move(dataDir)), cache_(cache), ctx_(engine, "") {}

  Json Expand(const Json& obj, const std::string& file, const std::string& path, int depth) {
    ctx_.SetLocation(file, path);
    if (!obj.is_object()) ctx_.Fail("expected an object");
    if (obj.contains("prefab")) {
      const Json& p = obj["prefab"];
      if (!p.is_string()) {
        LoadContext::Scope s(ctx_, "prefab");
        ctx_.Fail("expected a prefab name");
      }
      long long count = 0;
      Json base = *Prefab(p.get<std::string>(), depth + 1, file, path, &count);
      Count(count);
      base["$instance"] = true;
      Override(base, obj, file, path, depth);
      return base;
    }
    Count(1);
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

  /// The expanded prefab; `objects` receives how many objects one instance of it creates.
  std::shared_ptr<const Json> Prefab(const std::string& name, int depth, const std::string& fromFile,
                                     const std::string& fromPath, long long* objects) {
    PrefabCache& cache = cache_;
    if (cache.dataDir != dataDir_) {
      cache.expanded.clear();
      cache.dataDir = dataDir_;
    }
    if (auto it = cache.expanded.find(name); it != cache.expanded.end()) {
      *objects = it->second.objects;
      files_.insert(files_.end(), it->second.files.begin(), it->second.files.end());
      return it->second.data;
    }
    ctx_.SetLocation(fromFile, fromPath);
    if (!SceneLoader::IsSafeName(name)) ctx_.Fail("bad prefab name \"" + name + "\"");
    if (depth > kMaxPrefabDepth) ctx_.Fail("prefab \"" + name + "\" nests too deep (does it contain itself?)");
    const std::string rel = "prefabs/" + name + ".json";
    // Stamped before it is read: a change after the stamp is seen by the next load.
    const size_t firstFile = files_.size();
    files_.push_back(FileStamp::Of(dataDir_ + "/" + rel));
    if (files_.back().size < 0) ctx_.Fail("no prefab \"" + name + "\"");
    const Json raw = ReadJsonIn(dataDir_, rel);
    // The prefab's own objects count towards this load while it expands (so a runaway prefab
    // stops early), then once per instance through `objects`.
    const long long before = objects_;
    Json expanded = Expand(raw, DisplayPathIn(dataDir_, rel), "", depth);
    *objects = objects_ - before;
    objects_ = before;
    if (!expanded.contains("name")) expanded["name"] = name;
    if (!expanded["name"].is_string()) {
      ctx_.SetLocation(DisplayPathIn(dataDir_, rel), "/name");
      ctx_.Fail("expected a string");
    }
    auto shared = std::make_shared<const Json>(std::move(expanded));
    std::vector<FileStamp> files(files_.begin() + static_cast<std::ptrdiff_t>(firstFile), files_.end());
    FileStamp::Dedupe(files);
    cache.expanded[name] = {shared, *objects, std::move(files)};
    return shared;
  }

  /// Every prefab file this expander read or took from the cache, one stamp a file.
  std::vector<FileStamp> TakeFiles() {
    FileStamp::Dedupe(files_);
    return std::move(files_);
  }

  /// Counts objects this load creates; stops it past kMaxObjects.
  void Count(long long n) {
    objects_ += n;
    if (objects_ > kMaxObjects) {
      ctx_.Fail(Cat("creates more than ", kMaxObjects, " objects (prefabs copied inside each other?)"));
    }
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
          if (StringAt(c, "type", "") == type && count++ == nth) {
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
            if (StringAt(b, "name", "") == oc["name"].get<std::string>()) {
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

  std::string dataDir_;
  PrefabCache& cache_;
  LoadContext ctx_;
  long long objects_ = 0;
  std::vector<FileStamp> files_;
};

class Builder {
 public:
  /// `owner` holds the data the objects are built from; without it each object keeps a copy.
  Builder(Engine& engine, LoadContext& ctx, std::shared_ptr<const Json> owner = nullptr)
      : engine_(engine), ctx_(ctx), owner_(std::move(owner)) {}

  /// The first object built (the root of a failed instantiation, to take down again).
  GameObject* first() const { return first_.get(); }

  /// Builds an object tree (not live). The new object is attached under `parent` or as a root of `scene`.
  GameObject* Build(const Json& j, GameObject* parent, Scene* scene, GameObject* referenceRoot) {
    ctx_.SetLocation(StringViewAt(j, "$file", ctx_.file()), StringViewAt(j, "$path", {}));
    std::string name = "GameObject";
    if (const Json* n = Member(j, "name")) {
      LoadContext::Scope s(ctx_, "name");
      FieldCodec<std::string>::Read(*n, name, ctx_);
    }
    auto owned = std::make_unique<GameObject>(engine_, std::move(name));
    GameObject* obj = owned.get();
    if (!first_) first_ = obj;
    if (parent) {
      SceneLoaderAccess::AttachUnder(parent, std::move(owned));
    } else {
      SceneLoaderAccess::AddRoot(*scene, std::move(owned));
    }
    ReadObjectFields(j, *obj);
    // An object's source is its part of the loaded data, shared with the rest of the scene:
    // copying every subtree for every object made loading the main scene several times slower.
    obj->SetSource(owner_ ? std::shared_ptr<const Json>(owner_, &j) : std::make_shared<const Json>(j));
    if (Member(j, "$instance")) referenceRoot = obj;
    ctx_.SetReferenceRoot(referenceRoot);
    if (const Json* comps = Member(j, "components")) {
      for (size_t i = 0; i < comps->size(); ++i) ReadComponent((*comps)[i], *obj, referenceRoot);
    }
    if (const Json* children = Member(j, "children")) {
      for (const auto& child : *children) Build(child, obj, scene, referenceRoot);
    }
    return obj;
  }

 private:
  /// The member `key` of an object, or nullptr: one lookup for the test and the read.
  static const Json* Member(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  void ReadObjectFields(const Json& j, GameObject& obj) {
    if (const Json* t = Member(j, "tag")) {
      LoadContext::Scope s(ctx_, "tag");
      std::string tag;
      FieldCodec<std::string>::Read(*t, tag, ctx_);
      obj.SetTag(tag);
    }
    if (const Json* layerData = Member(j, "layer")) {
      LoadContext::Scope s(ctx_, "layer");
      const Json& l = *layerData;
      if (l.is_string()) {
        const int layer = Layers::NameToLayer(l.get<std::string>());
        if (layer < 0) ctx_.Warn("unknown layer \"" + l.get<std::string>() + "\"");
        obj.SetLayer(layer);
      } else if (long long n = 0; l.is_number() && JsonToInteger(l, 0, 31, n, scratch_)) {
        obj.SetLayer(static_cast<int>(n));
      } else {
        ctx_.Fail("expected a layer name or a number from 0 to 31");
      }
    }
    if (const Json* a = Member(j, "active")) {
      LoadContext::Scope s(ctx_, "active");
      bool active = true;
      FieldCodec<bool>::Read(*a, active, ctx_);
      SceneLoaderAccess::SetActiveSelf(obj, active);
    }
    if (const Json* position = Member(j, "position")) {
      LoadContext::Scope s(ctx_, "position");
      const Json& p = *position;
      if (!p.is_array() || p.size() < 2 || p.size() > 3) ctx_.Fail("expected [x, y] or [x, y, z]");
      float xyz[3] = {0, 0, 0};
      for (size_t i = 0; i < p.size(); ++i) {
        LoadContext::Scope si(ctx_, i);
        FieldCodec<float>::Read(p[i], xyz[i], ctx_);
      }
      obj.SetLocalPosition({xyz[0], xyz[1]});
      if (p.size() == 3) obj.SetLocalZ(xyz[2]);
    }
    if (const Json* rotation = Member(j, "rotation")) {
      LoadContext::Scope s(ctx_, "rotation");
      float r = 0.0f;
      FieldCodec<float>::Read(*rotation, r, ctx_);
      obj.SetLocalRotation(r);
    }
    if (const Json* scaleData = Member(j, "scale")) {
      LoadContext::Scope s(ctx_, "scale");
      const Json& sc = *scaleData;
      Vec2 scale{1, 1};
      if (sc.is_number()) {
        FieldCodec<float>::Read(sc, scale.x, ctx_);
        scale.y = scale.x;
      } else {
        FieldCodec<Vec2>::Read(sc, scale, ctx_);
      }
      obj.SetLocalScale(scale);
    }
  }

  void ReadComponent(const Json& c, GameObject& obj, GameObject* referenceRoot) {
    ctx_.SetLocation(StringViewAt(c, "$file", ctx_.file()), StringViewAt(c, "$path", {}));
    const Json* typeData = Member(c, "type");
    if (!typeData || !typeData->is_string()) ctx_.Fail("expected a component with a \"type\"");
    const std::string& type = typeData->get_ref<const std::string&>();
    const TypeInfo* info = Registry().Find(type);
    if (!info) {
      LoadContext::Scope s(ctx_, "type");
      ctx_.Fail("unknown component type \"" + type + "\"");
    }
    auto comp = info->factory();
    SceneLoaderAccess::SetType(*comp, info);
    Component* raw = comp.get();
    if (const Json* enabled = Member(c, "enabled")) {
      LoadContext::Scope s(ctx_, "enabled");
      FieldCodec<bool>::Read(*enabled, SceneLoaderAccess::Enabled(*raw), ctx_);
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
  std::string scratch_;
  Ref<GameObject> first_;
  std::shared_ptr<const Json> owner_;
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


namespace {

// A scene read and expanded: its file's bytes, the expanded objects and the prefab files they
// came from.
struct ExpandedScene {
  std::string text;
  std::shared_ptr<const Json> data;
  std::vector<FileStamp> prefabFiles;
};

// Expands a scene file's text (read from dataDir) through `cache`; touches nothing else.
std::shared_ptr<const Json> ExpandSceneText(Engine& engine, const std::string& dataDir, PrefabCache& cache,
                                            const std::string& name, const std::string& text,
                                            std::vector<FileStamp>* prefabFiles, std::string* error) {
  const std::string rel = "scenes/" + name + ".json";
  try {
    const std::string shown = DisplayPathIn(dataDir, rel);
    Json raw;
    std::string why;
    if (!ParseJson(text, raw, &why)) throw LoadError(shown + ": " + why);
    if (!raw.is_object() || !raw.contains("objects") || !raw["objects"].is_array()) {
      throw LoadError(shown + ": expected an object with an \"objects\" array");
    }
    Json out = raw;
    Expander expander(engine, dataDir, cache);
    for (size_t i = 0; i < raw["objects"].size(); ++i) {
      out["objects"][i] = expander.Expand(raw["objects"][i], shown, Cat("/objects/", i), 0);
    }
    if (prefabFiles) *prefabFiles = expander.TakeFiles();
    return std::make_shared<const Json>(std::move(out));
  } catch (const LoadError& err) {
    if (error) *error = err.what();
    return nullptr;
  } catch (const Json::exception& err) {
    // Every value is type-checked before use; this is the last guard, so a slip stays one line.
    if (error) *error = Cat(DisplayPathIn(dataDir, rel), ": unexpected JSON (", err.what(), ")");
    return nullptr;
  }
}

// Reads a scene file's bytes; false and the one-line message when the name or the file is bad.
bool ReadSceneText(const std::string& dataDir, const std::string& name, std::string& text, std::string* error) {
  const std::string rel = "scenes/" + name + ".json";
  std::string why;
  if (!SceneLoader::IsSafeName(name)) {
    why = "bad scene name \"" + name + "\"";
  } else if (ReadTextFile(dataDir + "/" + rel, text, &why)) {
    return true;
  } else {
    why = DisplayPathIn(dataDir, rel) + ": " + why;
  }
  if (error) *error = std::move(why);
  return false;
}

// Reads a scene file and expands its prefab instances through `cache`; touches nothing else.
std::optional<ExpandedScene> ReadSceneIn(Engine& engine, const std::string& dataDir, PrefabCache& cache,
                                         const std::string& name, std::string* error) {
  ExpandedScene out;
  if (!ReadSceneText(dataDir, name, out.text, error)) return std::nullopt;
  out.data = ExpandSceneText(engine, dataDir, cache, name, out.text, &out.prefabFiles, error);
  if (!out.data) return std::nullopt;
  return out;
}

// Scenes read ahead on a worker thread (SceneLoader::PrepareScene), by data folder and name. The
// worker has a prefab cache of its own and reports nothing; the loader takes its result whole or,
// when the read ahead failed, reads the scene itself and says what is wrong.
struct PreparedScene {
  std::optional<ExpandedScene> scene;
  PrefabCache prefabs;
};
struct PreparedScenes {
  std::mutex mutex;
  std::map<std::pair<std::string, std::string>, std::shared_future<std::shared_ptr<PreparedScene>>> byName;
};
void DropPrepared();
PreparedScenes& Prepared() {
  static PreparedScenes p;
  // Anything not taken is waited for and dropped with the engine that asked for it.
  static const bool reset = ResetWhenEnginesEnd(DropPrepared);
  (void)reset;
  return p;
}

// Waits for what the workers still read and forgets every scene read ahead.
void DropPrepared() {
  std::map<std::pair<std::string, std::string>, std::shared_future<std::shared_ptr<PreparedScene>>> left;
  {
    std::lock_guard<std::mutex> lock(Prepared().mutex);
    left.swap(Prepared().byName);
  }
  for (auto& [key, f] : left) f.wait();
}

// The scene read ahead for this data folder, waited for; nullptr when none was asked for.
std::shared_ptr<PreparedScene> TakePrepared(const std::string& dataDir, const std::string& name) {
  std::shared_future<std::shared_ptr<PreparedScene>> f;
  {
    PreparedScenes& p = Prepared();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto it = p.byName.find({dataDir, name});
    if (it == p.byName.end()) return nullptr;
    f = it->second;
    p.byName.erase(it);
  }
  return f.get();
}

// Scenes loaded lately, kept read and expanded so that loading one again (a level restarted)
// skips reading and expanding it. An entry is used only while the scene file holds the very
// bytes it was read from and none of its prefab files changed: the editor and the level tool
// rewrite scenes while the game runs.
struct KeptScene {
  std::string dataDir, name;
  ExpandedScene scene;
};
constexpr size_t kKeptScenes = 4;
std::vector<KeptScene>& Kept() {
  static std::vector<KeptScene> kept;  // the most recently used last
  static const bool reset = ResetWhenEnginesEnd([] { std::vector<KeptScene>().swap(Kept()); });
  (void)reset;
  return kept;
}

void Keep(const std::string& dataDir, const std::string& name, ExpandedScene scene) {
  auto& kept = Kept();
  std::erase_if(kept, [&](const KeptScene& k) { return k.dataDir == dataDir && k.name == name; });
  if (kept.size() >= kKeptScenes) kept.erase(kept.begin());
  kept.push_back({dataDir, name, std::move(scene)});
}

// The expanded scene for a load: the one read ahead, the one kept from an earlier load when its
// files did not change, or a fresh read. nullptr and `error` on failure.
std::shared_ptr<const Json> LoadExpanded(Engine& engine, const std::string& name, std::string* error) {
  const std::string& dir = engine.dataDir();
  PrefabCache& cache = Cache();
  if (cache.dataDir != dir) {
    cache.expanded.clear();
    cache.dataDir = dir;
  }
  if (auto prepared = TakePrepared(dir, name); prepared && prepared->scene) {
    // The prefabs it expanded are the ones this read would have left in the cache.
    for (auto& [prefab, entry] : prepared->prefabs.expanded) cache.expanded.emplace(prefab, std::move(entry));
    auto data = prepared->scene->data;
    Keep(dir, name, std::move(*prepared->scene));
    return data;
  }
  std::string text;
  if (!ReadSceneText(dir, name, text, error)) return nullptr;
  auto& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->dataDir != dir || it->name != name) continue;
    if (it->scene.text == text && FileStamp::AllCurrent(it->scene.prefabFiles)) {
      std::rotate(it, std::next(it), kept.end());
      return kept.back().scene.data;
    }
    kept.erase(it);
    break;
  }
  cache.DropChanged();
  ExpandedScene fresh;
  fresh.data = ExpandSceneText(engine, dir, cache, name, text, &fresh.prefabFiles, error);
  if (!fresh.data) return nullptr;
  fresh.text = std::move(text);
  auto data = fresh.data;
  Keep(dir, name, std::move(fresh));
  return data;
}

}  // namespace

void SceneLoader::ClearCache() {
  Cache().expanded.clear();
  std::vector<KeptScene>().swap(Kept());
  DropPrepared();  // scenes read ahead are parsed data too
}

void SceneLoader::PrepareScene(Engine& engine, const std::string& name) {
  if (!IsSafeName(name)) return;
  const std::string dir = engine.dataDir();
  PreparedScenes& p = Prepared();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.byName.count({dir, name})) return;
  Engine* named = &engine;  // only carried into messages' context, never used there
  auto read = [named, dir, name] {
    auto out = std::make_shared<PreparedScene>();
    try {
      out->scene = ReadSceneIn(*named, dir, out->prefabs, name, nullptr);
    } catch (...) {
      out->scene.reset();  // the loader reads it again and reports
    }
    return out;
  };
  try {
    auto reading = std::async(std::launch::async, read).share();
    p.byName.emplace(std::make_pair(dir, name), std::move(reading));
  } catch (const std::system_error&) {
    // No thread to be had: the load reads the scene itself, as without a read ahead.
  }
}

std::optional<Json> SceneLoader::ReadScene(const Engine& engine, const std::string& name,
                                           std::string* error) {
  auto data = LoadExpanded(const_cast<Engine&>(engine), name, error);
  if (!data) return std::nullopt;
  return *data;
}

std::optional<Json> SceneLoader::ReadPrefab(const Engine& engine, const std::string& name, std::string* error) {
  Engine& e = const_cast<Engine&>(engine);
  const std::string rel = "prefabs/" + name + ".json";
  try {
    Expander expander(e);
    long long objects = 0;
    Cache().DropChanged(name);
    return *expander.Prefab(name, 0, DisplayPath(engine, rel), "", &objects);
  } catch (const LoadError& err) {
    if (error) *error = err.what();
    return std::nullopt;
  } catch (const Json::exception& err) {
    if (error) *error = Cat(DisplayPath(engine, rel), ": unexpected JSON (", err.what(), ")");
    return std::nullopt;
  }
}

bool SceneLoader::BuildScene(Engine& engine, Scene& scene, const std::string& name) {
  std::string error;
  // The objects' sources point into the expanded scene, which stays as it is for as long as any
  // of them (or the kept scene) holds it.
  std::shared_ptr<const Json> owner = LoadExpanded(engine, name, &error);
  if (!owner) {
    LogError("SCENE", error);
    return false;
  }
  LoadContext ctx(engine, DisplayPath(engine, "scenes/" + name + ".json"));
  ctx.SetScene(&scene);
  try {
    Builder builder(engine, ctx, owner);
    for (const auto& obj : (*owner)["objects"]) builder.Build(obj, nullptr, &scene, nullptr);
    ctx.RunDeferred();
  } catch (const LoadError& err) {
    LogError("SCENE", err.what());
    DestroyUnbuilt(engine, scene);
    return false;
  } catch (const Json::exception& err) {
    LogError("SCENE", Cat(ctx.Where(), ": unexpected JSON (", err.what(), ")"));
    DestroyUnbuilt(engine, scene);
    return false;
  }
  return true;
}

GameObject* SceneLoader::InstantiateData(Engine& engine, const Json& data, const std::string& name, Vec2 position,
                                         float rotation, GameObject* parent) {
  Scene* scene = parent ? parent->scene() : engine.scenes().GetActiveScene();
  if (!scene) scene = engine.scenes().CreateScene("Untitled");
  LoadContext ctx(engine, StringAt(data, "$file", "(template)"));
  ctx.SetScene(scene);
  GameObject* root = nullptr;
  Builder builder(engine, ctx);
  try {
    root = builder.Build(data, parent, scene, nullptr);
    root->SetName(name);
    root->SetPosition(position);
    root->SetRotation(rotation);
    ctx.RunDeferred();
  } catch (const LoadError& err) {
    LogError("SCENE", err.what());
    if (GameObject* first = builder.first()) engine.DestroyImmediate(first);
    return nullptr;
  } catch (const Json::exception& err) {
    LogError("SCENE", Cat(ctx.Where(), ": unexpected JSON (", err.what(), ")"));
    if (GameObject* first = builder.first()) engine.DestroyImmediate(first);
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
    long long objects = 0;
    Cache().DropChanged(prefab);
    data = expander.Prefab(prefab, 0, "(instantiate)", "", &objects);
  } catch (const LoadError& err) {
    LogError("SCENE", err.what());
    return nullptr;
  } catch (const Json::exception& err) {
    LogError("SCENE", Cat("prefab \"", prefab, "\": unexpected JSON (", err.what(), ")"));
    return nullptr;
  }
  Json instance = *data;
  instance["$instance"] = true;
  return InstantiateData(engine, instance, StringAt(instance, "name", prefab), position, rotation, parent);
}

}  // namespace hs
