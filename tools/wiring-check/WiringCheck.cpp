/*
 * Checks that what scenes, prefabs, animator controllers and code refer to by name exists, without
 * running the game. Check creates one Checker, which reads each file through the scene loader,
 * builds a tree of Nodes carrying registered component types, and resolves each binding against
 * that tree and the always-loaded scenes. Faults, skipped bindings and counts collect in a shared
 * Report. Order matters in Run: the always-loaded trees and the set of instanced prefabs must be
 * ready before files are checked, and the pending list is judged last, from the uses counted on
 * the way.
 */
#include "tools/wiring-check/WiringCheck.h"

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Tintable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace hs::wiring {

namespace fs = std::filesystem;

namespace {

/// How much of a component a pass checks. A prefab's component that a scene instance leaves as
/// it is gets its references, templates and actions checked in each scene (where they resolve),
/// and the rest once, in the prefab; a prefab no scene holds gets everything checked on its own.
enum class Pass { Everything, PathsOnly, AllButPaths };

// One object of a scene or prefab as data describes it (instances expanded), with what the
// loader would make of it: its components' registered types and the prefab instance that its
// relative references start from.
struct Node {
  std::string name;
  // Borrowed from a Json that Checker::keep_ owns, and valid as long as that Json is.
  const Json* data = nullptr;
  Node* parent = nullptr;
  // The nearest enclosing prefab instance, or the root when a prefab is checked by itself. Null
  // for scene objects outside any instance.
  Node* referenceRoot = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  std::vector<const TypeInfo*> types;  ///< one per component; nullptr for an unknown type

  std::string Path() const { return parent ? parent->Path() + "/" + name : name; }

  /// A descendant by a path of child names ("Eyes/Look"); "" and "." parts stay here.
  const Node* Below(std::string_view path) const {
    // For "Eyes/Look" the first round cuts at index 4 and moves to "Eyes", the second finds no
    // slash, moves to "Look" and stops. An unmatched part sets node to null, which ends the loop
    // and is returned.
    const Node* node = this;
    size_t start = 0;
    // start may equal the size: after "Eyes/" it is 5, the remaining part is empty, and the walk
    // stays at "Eyes".
    while (node && start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
      if (!part.empty() && part != ".") {
        const Node* next = nullptr;
        // The first child of that name is taken for good. A later sibling with the same name is
        // not tried if the rest of the path fails below the first.
        for (const auto& c : node->children) {
          if (c->name == part) {
            next = c.get();
            break;
          }
        }
        node = next;
      }
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return node;
  }
};

struct Tree {
  std::string file;  ///< as messages name it: "data/scenes/Main.json"
  std::vector<std::unique_ptr<Node>> roots;

  // A path with a slash must begin at a root, and roots sharing a name are tried in turn. A bare
  // name prefers a root, then falls back to an object at any depth.
  const Node* Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots) {
      if (r->name != first) continue;
      if (slash == std::string_view::npos) return r.get();
      if (const Node* n = r->Below(path.substr(slash + 1))) return n;
    }
    if (slash == std::string_view::npos) return FirstNamed(roots, path);
    return nullptr;
  }

 private:
  // Depth first: an object's descendants are searched before its next sibling, so a deep match
  // under the first root beats a shallow one under the second.
  static const Node* FirstNamed(const std::vector<std::unique_ptr<Node>>& list, std::string_view name) {
    for (const auto& n : list) {
      if (n->name == name) return n.get();
      if (const Node* found = FirstNamed(n->children, name)) return found;
    }
    return nullptr;
  }
};

// Builds the tree from the top down. The parent pointers stay valid because each Node lives on the
// heap and moving its unique_ptr does not move it. The Json behind j must outlive the result.
std::unique_ptr<Node> BuildNode(const Json& j, Node* parent, Node* referenceRoot, bool isRoot) {
  auto node = std::make_unique<Node>();
  node->data = &j;
  node->parent = parent;
  node->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
  // Reassigned before the children are built, so they inherit it. An instance nested in another
  // becomes the root for its own subtree.
  if (j.contains("$instance") || isRoot) referenceRoot = node.get();
  node->referenceRoot = referenceRoot;
  if (j.contains("components") && j["components"].is_array()) {
    for (const auto& c : j["components"]) {
      const std::string type = c.is_object() ? c.value("type", "") : "";
      // Pushes an entry even when the type is unknown, so that types[i] and components[i] describe
      // the same component. CheckNode depends on this.
      node->types.push_back(Registry().Find(type));
    }
  }
  if (j.contains("children") && j["children"].is_array()) {
    for (const auto& child : j["children"]) {
      if (child.is_object()) node->children.push_back(BuildNode(child, node.get(), referenceRoot, false));
    }
  }
  return node;
}

// Holds all state of one run. It keeps references to the options and the report, so both must
// outlive it, and its counters and caches are filled for a single call of Run.
class Checker {
 public:
  Checker(const Options& options, Report& report)
      : options_(options), report_(report), engine_(Config(options)) {
    // One counter per pending entry, at the same index as in options_.pending.
    pendingUses_.assign(options.pending.size(), 0);
  }

  void Run() {
    // A wrong folder must not pass as a folder without faults.
    if (!fs::is_directory(options_.dataDir / "scenes")) {
      Problem(options_.dataDir.string() + ": no scenes folder; is this a data folder?");
      return;
    }
    // CheckScene and CheckPrefab resolve references against these trees, so they have to exist
    // first.
    ReadAlwaysLoaded();
    // CheckPrefab uses this set to choose its pass. If it were still empty, each prefab would be
    // checked as one that no scene holds.
    FindInstancedPrefabs();
    for (const std::string& name : DataNames("scenes")) CheckScene(name);
    for (const std::string& name : DataNames("prefabs")) CheckPrefab(name);
    // Reaches controllers that no Animator names. Those already parsed through an Animator come
    // from the cache and are neither counted nor reported again.
    for (const std::string& name : DataNames("anim")) Controller(name);
    if (!options_.sourceDir.empty()) ScanSources();
    // Comes last because it reads the use counts that the scene, prefab, controller and source
    // checks have built up.
    CheckPendingList();
  }

 private:
  // The engine serves here as the context for the loader's file access, so it runs headless, draws
  // nothing and leaves saved settings out.
  static EngineConfig Config(const Options& options) {
    EngineConfig c;
    c.dataDir = options.dataDir.string();
    c.loadSettings = false;
    c.headless = true;
    c.drawNothing = true;
    return c;
  }

  // Gives names without folder or extension, "Main" for "Main.json", from the top level of the
  // folder. A missing folder gives no names, and sorting keeps the report's order stable.
  std::vector<std::string> DataNames(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.dataDir / folder, ec)) {
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void Problem(const std::string& line) { report_.problems.push_back(line); }

  // The result is compared with the "$file" marks in loaded data, so both have to use the same
  // form of path.
  std::string ShownPath(const std::string& relative) const {
    return SceneLoader::DisplayPath(engine_, relative);
  }

  // --- scenes and prefabs --------------------------------------------------------------------

  /// The prefab files whose components some scene holds (directly or inside other prefabs).
  void FindInstancedPrefabs() {
    for (const std::string& name : DataNames("scenes")) {
      std::string error;
      // A scene that fails to load is passed over silently, as CheckScene reads it again and
      // reports the error.
      if (auto data = SceneLoader::ReadScene(engine_, name, &error)) {
        const std::string file = ShownPath("scenes/" + name + ".json");
        CollectFiles(*data, file);
      }
    }
  }
  void CollectFiles(const Json& j, const std::string& sceneFile) {
    if (j.is_object()) {
      // A "$file" that differs from the scene's own marks something a prefab supplied. The search
      // covers the whole document, so prefabs inside prefabs are found as well.
      if (j.contains("$file") && j["$file"].is_string() && j["$file"].get<std::string>() != sceneFile) {
        instanced_.insert(j["$file"].get<std::string>());
      }
      for (const auto& [k, v] : j.items()) CollectFiles(v, sceneFile);
    } else if (j.is_array()) {
      for (const auto& v : j) CollectFiles(v, sceneFile);
    }
  }

  void ReadAlwaysLoaded() {
    for (const std::string& name : options_.alwaysLoaded) {
      std::string error;
      auto data = SceneLoader::ReadScene(engine_, name, &error);
      if (!data) continue;  // reported when the scene itself is checked
      always_.push_back(MakeTree(std::move(*data), ShownPath("scenes/" + name + ".json"), false));
    }
  }

  std::unique_ptr<Tree> MakeTree(Json data, const std::string& file, bool prefab) {
    auto tree = std::make_unique<Tree>();
    tree->file = file;
    // Each Json gets its own heap allocation, so growth of keep_ does not move it and the data
    // pointers in earlier Nodes stay valid.
    keep_.push_back(std::make_unique<Json>(std::move(data)));
    const Json& j = *keep_.back();
    if (prefab) {
      // A prefab document is itself one object, and that object becomes the reference root. A
      // scene's objects start without one.
      tree->roots.push_back(BuildNode(j, nullptr, nullptr, true));
    } else {
      for (const auto& o : j["objects"]) {
        if (o.is_object()) tree->roots.push_back(BuildNode(o, nullptr, nullptr, false));
      }
    }
    return tree;
  }

  void CheckScene(const std::string& name) {
    ++report_.files;
    std::string error;
    auto data = SceneLoader::ReadScene(engine_, name, &error);
    if (!data) {
      Problem(error);
      return;
    }
    const auto tree = MakeTree(std::move(*data), ShownPath("scenes/" + name + ".json"), false);
    std::vector<const Tree*> others;
    // An always-loaded scene leaves out its own copy, which would only repeat the search of its
    // own tree. Files are compared because the tree here was built separately from the one in
    // always_.
    for (const auto& t : always_) {
      if (t->file != tree->file) others.push_back(t.get());
    }
    CheckTree(*tree, others);
  }

  void CheckPrefab(const std::string& name) {
    ++report_.files;
    std::string error;
    auto data = SceneLoader::ReadPrefab(engine_, name, &error);
    if (!data) {
      Problem(error);
      return;
    }
    const std::string file = ShownPath("prefabs/" + name + ".json");
    const auto tree = MakeTree(std::move(*data), file, true);
    // A prefab that only templates make, at run time, can refer outside itself to nothing but
    // the scenes that are always there.
    std::vector<const Tree*> others;
    for (const auto& t : always_) others.push_back(t.get());
    // A prefab held by a scene has its references checked there, where the surrounding objects
    // exist. Checked alone, a path leading outside the prefab would be reported wrongly.
    CheckTree(*tree, others, instanced_.count(file) ? Pass::AllButPaths : Pass::Everything);
  }

  // Sets the context that Resolve, Where and CheckNode read. Both pointers are borrowed from the
  // caller and are not reset, so those methods may run only inside this call.
  void CheckTree(const Tree& tree, const std::vector<const Tree*>& others, Pass pass = Pass::Everything) {
    tree_ = &tree;
    others_ = &others;
    for (const auto& root : tree.roots) CheckNode(*root, pass);
  }

  void CheckNode(const Node& node, Pass pass) {
    // Both branches must be lasting Json objects for the reference to bind without a copy, hence
    // the empty_ member.
    const Json& comps = node.data->contains("components") ? (*node.data)["components"] : empty_;
    for (size_t i = 0; i < node.types.size(); ++i) {
      // A component a scene instance leaves as its prefab wrote it.
      const bool fromPrefab = comps[i].value("$file", tree_->file) != tree_->file;
      // In "data/scenes/X.json" a component marked "data/prefabs/Rope.json" gets PathsOnly. A
      // component without a mark counts as the file's own and keeps the given pass.
      CheckComponent(node, comps[i], node.types[i], fromPrefab ? Pass::PathsOnly : pass);
    }
    for (const auto& child : node.children) CheckNode(*child, pass);
  }

  /// Where a binding sits: "data/scenes/X.json: Canvas/Play: Button.onClick", and for a
  /// prefab's component in a scene "data/scenes/X.json: Rope1 (data/prefabs/Rope.json): …".
  std::string Where(const Node& node, const Json& comp, const std::string& binding) const {
    const std::string file = comp.value("$file", tree_->file);
    if (file == tree_->file) return file + ": " + node.Path() + ": " + binding;
    return tree_->file + ": " + node.Path() + " (" + file + "): " + binding;
  }

  void CheckComponent(const Node& node, const Json& comp, const TypeInfo* type, Pass pass) {
    const std::string typeName = comp.value("type", "");
    if (!type) {
      if (pass == Pass::PathsOnly) return;  // said once, in the prefab
      Problem(Where(node, comp, typeName) + ": unknown component type \"" + typeName + "\"");
      return;
    }
    for (const auto& [key, value] : comp.items()) {
      // Keys that belong to the loader and not to the component type, including marks such as
      // "$file".
      if (key == "type" || key == "enabled" || key.starts_with("$")) continue;
      const FieldInfo* field = type->FindField(key);
      const std::string binding = typeName + "." + key;
      if (!field) {
        // An unknown field is a fault of the file that wrote it, so the paths pass leaves it to
        // the check of the prefab.
        if (pass != Pass::PathsOnly) Problem(Where(node, comp, binding) + ": " + typeName + " has no field \"" + key + "\"");
        continue;
      }
      // Placed after the unknown-field test, so that AllButPaths still catches misspelt fields.
      // The content of a plain value field is not examined.
      if (field->kind == FieldKind::Value || pass == Pass::AllButPaths) continue;
      // List elements are checked one by one and get their index in the message, such as "[2]" for
      // the third.
      if (field->isList && value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) CheckField(node, comp, *field, value[i], Cat(binding, "[", i, "]"));
      } else {
        CheckField(node, comp, *field, value, binding);
      }
    }
    // Events and tracks are looked up on the Animator's own object and below it, so one check in
    // the prefab is enough and scenes need not repeat it.
    if (pass != Pass::PathsOnly && typeName == "Animator" && comp.contains("controller") &&
        comp["controller"].is_string()) {
      CheckAnimator(node, comp, comp["controller"].get<std::string>());
    }
  }

  void CheckField(const Node& node, const Json& comp, const FieldInfo& field, const Json& value,
                  const std::string& binding) {
    switch (field.kind) {
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
        // An empty string means that nothing is assigned. It is no fault and does not count as a
        // binding.
        if (value.is_string() && !value.get<std::string>().empty()) {
          CheckReference(node, comp, field, value.get<std::string>(), binding);
        }
        break;
      case FieldKind::Template:
        if (value.is_string() && !value.get<std::string>().empty()) {
          ++report_.bindings;
          const std::string t = value.get<std::string>();
          // A template may name a prefab file or an object already in reach. The prefab is tried
          // first, and either one satisfies the binding.
          if (!SceneLoader::PrefabExists(engine_, t) && !Resolve(node, t)) {
            Problem(Where(node, comp, binding) + ": no prefab or object \"" + t + "\"");
          }
        }
        break;
      case FieldKind::Actions:
        if (value.is_array()) {
          for (size_t i = 0; i < value.size(); ++i) CheckAction(node, comp, value[i], Cat(binding, "[", i, "]"));
        }
        break;
      case FieldKind::Value:
        break;
    }
  }

  /// Mirrors the loader: the prefab instance, then the file's own scene, then the others.
  const Node* Resolve(const Node& from, const std::string& path) const {
    if (const Node* root = from.referenceRoot) {
      // Inside an instance, "." and an empty path mean the instance's own root.
      if (path == "." || path.empty()) return root;
      // Paths such as "./" also lead back to the root. They are not accepted here and go on to the
      // file-wide search.
      if (const Node* n = root->Below(path); n && n != root) return n;
    }
    // Tried after the instance, so that an object inside the prefab wins over one of the same name
    // elsewhere in the scene.
    if (const Node* n = tree_->Find(path)) return n;
    for (const Tree* t : *others_) {
      if (const Node* n = t->Find(path)) return n;
    }
    return nullptr;
  }

  void CheckReference(const Node& node, const Json& comp, const FieldInfo& field, const std::string& path,
                      const std::string& binding) {
    ++report_.bindings;
    const Node* target = Resolve(node, path);
    if (!target) {
      Problem(Where(node, comp, binding) + ": no object \"" + path + "\"");
      return;
    }
    // For a plain object reference, or a field without an accepts test, it is enough that the
    // object exists.
    if (field.kind != FieldKind::ComponentRef || !field.accepts) return;
    for (const TypeInfo* t : target->types) {
      // One fitting component suffices. The test takes a component, not a type, so a prototype
      // stands in for the one the game would create.
      if (t && field.accepts(&Prototype(*t))) return;
    }
    Problem(Where(node, comp, binding) + ": object \"" + path + "\" has no " + TypesAccepted(field));
  }

  /// "Camera" or "Renderer (SpriteRenderer, LineRenderer, …)": the registered types a field takes.
  std::string TypesAccepted(const FieldInfo& field) {
    std::vector<std::string> names;
    for (const std::string& n : Registry().Names()) {
      if (const TypeInfo* t = Registry().Find(n); t && field.accepts(&Prototype(*t))) names.push_back(n);
    }
    if (names.empty()) return "component of the type the field takes";
    std::string out;
    // Shows four names at most: with five matches the text is four names joined by "or", followed
    // by "or another of its kind".
    for (size_t i = 0; i < names.size() && i < 4; ++i) out += (i ? " or " : "") + names[i];
    if (names.size() > 4) out += " or another of its kind";
    return out;
  }

  // Creates a type's prototype on first use and keeps it for the Checker's lifetime, so the
  // returned reference stays valid while the map grows.
  const Component& Prototype(const TypeInfo& type) {
    auto& p = prototypes_[&type];
    if (!p) p = type.factory();
    return *p;
  }

  // --- actions, events, tracks -----------------------------------------------------------------

  /// A pending target excuses a binding; the use is counted so that unused entries are found.
  /// Code names only the method, so an entry's component type narrows data bindings alone.
  bool Pending(const std::string& component, const std::string& method) {
    for (size_t i = 0; i < options_.pending.size(); ++i) {
      const PendingTarget& p = options_.pending[i];
      // An empty component on either side matches any component, while the method has to match
      // exactly.
      if (p.method == method && (p.component.empty() || component.empty() || p.component == component)) {
        // The search stops at the first match, so one binding counts for one entry even if a later
        // entry would fit too.
        ++pendingUses_[i];
        return true;
      }
    }
    return false;
  }

  static bool HasMethod(const TypeInfo* t, const std::string& method) { return t && t->FindMethod(method); }

  void CheckAction(const Node& node, const Json& comp, const Json& action, const std::string& binding) {
    // Counted before any test, so malformed and pending actions are part of the total as well.
    ++report_.bindings;
    if (!action.is_object() || !action.contains("method") || !action["method"].is_string()) {
      Problem(Where(node, comp, binding) + ": an action needs a \"method\"");
      return;
    }
    const std::string method = action["method"].get<std::string>();
    const std::string component = action.value("component", "");
    const std::string targetPath = action.contains("target") && action["target"].is_string()
                                       ? action["target"].get<std::string>()
                                       : std::string();
    const std::string call = (component.empty() ? "" : component + ".") + method;
    // Asked before the target is looked at, so a pending action is listed as skipped even when its
    // target is empty or cannot be found.
    if (Pending(component, method)) {
      report_.skipped.push_back(Where(node, comp, binding) + ": " + call + " on \"" + targetPath +
                                "\" is pending (tools/wiring-check/pending.json)");
      return;
    }
    if (targetPath.empty()) {
      Problem(Where(node, comp, binding) + ": " + call + " has no target");
      return;
    }
    const Node* target = Resolve(node, targetPath);
    if (!target) {
      Problem(Where(node, comp, binding) + ": " + call + ": no object \"" + targetPath + "\"");
      return;
    }
    // From here on there are two cases: without a component any listener on the target will do,
    // with one the type must be known, present on the target and own the method.
    if (component.empty()) {
      // A message: every component of the target that registered the method hears it.
      if (std::none_of(target->types.begin(), target->types.end(),
                       [&](const TypeInfo* t) { return HasMethod(t, method); })) {
        Problem(Where(node, comp, binding) + ": no component of \"" + targetPath + "\" has a method \"" +
                method + "\"");
      }
      return;
    }
    const TypeInfo* type = Registry().Find(component);
    if (!type) {
      Problem(Where(node, comp, binding) + ": " + call + ": unknown component type \"" + component + "\"");
      return;
    }
    // Compares type entries by address, so the component must be of exactly the named type.
    if (std::none_of(target->types.begin(), target->types.end(), [&](const TypeInfo* t) { return t == type; })) {
      Problem(Where(node, comp, binding) + ": " + call + ": \"" + targetPath + "\" has no " + component);
      return;
    }
    if (!type->FindMethod(method)) {
      Problem(Where(node, comp, binding) + ": " + component + " has no method \"" + method + "\"");
    }
  }

  // Parses a controller once and caches the outcome under its name. A failure is cached as null,
  // so a broken file used by many Animators is reported and counted a single time.
  std::shared_ptr<const AnimatorController> Controller(const std::string& name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    ++report_.files;
    std::shared_ptr<const AnimatorController> result;
    const std::string rel = "anim/" + name + ".json";
    const std::string shown = ShownPath(rel);
    try {
      // Thrown so that a bad name takes the same path as a parse fault: caught below, reported and
      // cached as null.
      if (!SceneLoader::IsSafeName(name)) throw LoadError(shown + ": bad controller name \"" + name + "\"");
      result = ParseAnimatorController(SceneLoader::ReadDataJson(engine_, rel), shown);
    } catch (const LoadError& err) {
      Problem(err.what());
    }
    controllers_[name] = result;
    return result;
  }

  void CheckAnimator(const Node& node, const Json& comp, const std::string& name) {
    // No controller is assigned, so there is nothing to check or count.
    if (name.empty()) return;
    ++report_.bindings;
    // The name is tested before it becomes part of a path, and a missing file is reported with the
    // place of the Animator that asks for it.
    if (!SceneLoader::IsSafeName(name) || !fs::exists(options_.dataDir / "anim" / (name + ".json"))) {
      Problem(Where(node, comp, "Animator.controller") + ": no controller \"" + name + "\" in data/anim");
      return;
    }
    const auto controller = Controller(name);
    if (!controller) return;  // the file's own fault is reported once, naming the file
    for (const AnimState& state : controller->states) {
      for (const AnimEvent& e : state.clip.events) {
        ++report_.bindings;
        // Events reach components on the Animator's own object, not on its children. An event
        // without a component is satisfied by any of them that has the method.
        const bool heard = std::any_of(node.types.begin(), node.types.end(), [&](const TypeInfo* t) {
          return t && (e.component.empty() || t->name == e.component) && t->FindMethod(e.method);
        });
        // The pending list is asked only when nothing hears the event, so an event that already
        // works does not count as a use of an entry.
        if (!heard && !Pending(e.component, e.method)) {
          Problem(Where(node, comp, "Animator \"" + name + "\"") + ": event \"" + e.method + "\" (" + e.where +
                  "): no " + (e.component.empty() ? std::string("component") : e.component) +
                  " of this object has it");
        }
      }
      for (const AnimTrack& track : state.clip.tracks) {
        ++report_.bindings;
        // Track paths start at the Animator's object, and an empty path means that object itself.
        const Node* target = node.Below(track.path);
        if (!target) {
          Problem(Where(node, comp, "Animator \"" + name + "\"") + ": track (" + track.where + "): no object \"" +
                  track.path + "\" below this one");
          continue;
        }
        // Other properties need no more than the object. Colour and alpha also need a component
        // that can be tinted.
        if (track.property != AnimProperty::Color && track.property != AnimProperty::Alpha) continue;
        // Whether a type is Tintable shows in its C++ class, so the cast is made on a prototype of
        // it.
        const bool tinted = std::any_of(target->types.begin(), target->types.end(), [&](const TypeInfo* t) {
          return t && (track.component.empty() || t->name == track.component) &&
                 dynamic_cast<const Tintable*>(&Prototype(*t)) != nullptr;
        });
        if (!tinted) {
          Problem(Where(node, comp, "Animator \"" + name + "\"") + ": track (" + track.where + "): \"" +
                  target->Path() + "\" has no " + (track.component.empty() ? std::string("colour") : track.component) +
                  " to tint");
        }
      }
    }
  }

  // --- code -------------------------------------------------------------------------------------

  void ScanSources() {
    // The literal names code calls by: obj.SendMessage("X"), Invoke("X", t),
    // InvokeRepeating("X", t, r), CallMethod(c, "X"). Another first argument (a variable, a
    // lambda) is no name to check.
    static const std::regex kCall(
        R"re(\b(SendMessage|InvokeRepeating|Invoke|CallMethod)\s*\(\s*(?:[^,()"]+,\s*)?"([A-Za-z_][A-Za-z0-9_]*)")re");
    // Pools the methods of all component types, because a call in code does not tell which
    // component will receive it.
    std::set<std::string> registered;
    for (const std::string& n : Registry().Names()) {
      for (const auto& [method, fn] : Registry().Find(n)->methods) registered.insert(method);
    }
    std::vector<fs::path> files;
    for (const std::string& folder : options_.sourceFolders) {
      std::error_code ec;
      // A missing folder gives the end iterator, so the loop does not run. Advancing with
      // increment(ec) reports errors through ec, where ++ would throw.
      for (auto it = fs::recursive_directory_iterator(options_.sourceDir / folder, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension();
        if (ext == ".cpp" || ext == ".h") files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      ++report_.files;
      std::ifstream in(file);
      const std::string shown = fs::relative(file, options_.sourceDir).generic_string();
      std::string line;
      // Works line by line to have line numbers at hand, so the call and its literal must stand on
      // the same line to be found.
      for (int number = 1; std::getline(in, line); ++number) {
        // Drops everything from the first "//" on, so calls in line comments are not counted.
        // Without one, find gives npos and the whole line is kept.
        const std::string code = line.substr(0, line.find("//"));
        for (auto m = std::sregex_iterator(code.begin(), code.end(), kCall); m != std::sregex_iterator(); ++m) {
          ++report_.bindings;
          // Group 1 is the calling function and group 2 the literal. For CallMethod(c, "X") the
          // optional part of the pattern takes "c, ", leaving X as the method.
          const std::string how = (*m)[1];
          const std::string method = (*m)[2];
          // The empty component lets an entry match by method name alone, whatever component it
          // lists.
          if (Pending("", method)) {
            report_.skipped.push_back(Cat(shown, ":", number, ": ", how, " \"", method,
                                          "\" is pending (tools/wiring-check/pending.json)"));
          } else if (!registered.count(method)) {
            Problem(Cat(shown, ":", number, ": ", how, " \"", method, "\": no component type registers this method"));
          }
        }
      }
    }
  }

  void CheckPendingList() {
    for (size_t i = 0; i < options_.pending.size(); ++i) {
      const PendingTarget& p = options_.pending[i];
      const std::string shown = (p.component.empty() ? "" : p.component + ".") + p.method;
      const TypeInfo* type = p.component.empty() ? nullptr : Registry().Find(p.component);
      bool built = type && type->FindMethod(p.method);
      // An entry without a component counts as built as soon as any registered type has the
      // method.
      if (p.component.empty()) {
        for (const std::string& n : Registry().Names()) built = built || Registry().Find(n)->FindMethod(p.method);
      }
      // Tested before the use count, so an entry that is both built and unused gives one line, not
      // two.
      if (built) {
        Problem("tools/wiring-check/pending.json: " + shown + " is registered now; remove it from the list");
      } else if (pendingUses_[i] == 0) {
        Problem("tools/wiring-check/pending.json: nothing binds " + shown + " any more; remove it from the list");
      }
    }
  }

  const Options& options_;
  Report& report_;
  Engine engine_;
  // Owns the documents that all Nodes point into, including those of trees already checked, until
  // the Checker is destroyed.
  std::vector<std::unique_ptr<Json>> keep_;
  std::vector<std::unique_ptr<Tree>> always_;
  // Set by CheckTree together with others_, and meaningful while that call runs.
  const Tree* tree_ = nullptr;
  const std::vector<const Tree*>* others_ = nullptr;
  // Keyed by the address of the registry's entry, with one component per type that a check has
  // needed.
  std::map<const TypeInfo*, std::unique_ptr<Component>> prototypes_;
  // A null value records a controller that failed to load, as opposed to a name not yet tried.
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
  std::set<std::string> instanced_;  ///< prefab files (as shown) that scenes hold
  std::vector<int> pendingUses_;  ///< uses of each pending entry
  const Json empty_ = Json::array();
};

}  // namespace

Report Check(const Options& options) {
  Report report;
  // The Checker, with its engine and trees, is gone after this statement. The report keeps plain
  // text and counts, so nothing in it refers back.
  Checker(options, report).Run();
  // A prefab's fault shows in every scene that holds an instance; say each line once.
  std::set<std::string> seen;
  // insert returns false in second for a line already seen, so the first occurrence stays and the
  // order is kept. The list of skipped bindings is not reduced this way.
  std::erase_if(report.problems, [&](const std::string& line) { return !seen.insert(line).second; });
  return report;
}

// All or nothing: one bad entry discards the whole list. An empty result can also be a valid empty
// list, so a caller tells failure apart by the error text, which success leaves untouched.
std::vector<PendingTarget> ReadPending(const fs::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return {};
  }
  const Json j = Json::parse(in, nullptr, false);
  // The tests run from left to right, so the array is looked at only after the document is known
  // to be an object that contains it.
  if (j.is_discarded() || !j.is_object() || !j.contains("pending") || !j["pending"].is_array()) {
    if (error) *error = file.string() + ": expected an object with a \"pending\" array";
    return {};
  }
  std::vector<PendingTarget> out;
  for (size_t i = 0; i < j["pending"].size(); ++i) {
    const Json& e = j["pending"][i];
    // The method is required and must not be empty, the other two may be absent. Rejecting values
    // that are not strings here keeps e.value below from throwing on a wrong type.
    if (!e.is_object() || !e.contains("method") || !e["method"].is_string() || e["method"].get<std::string>().empty() ||
        (e.contains("component") && !e["component"].is_string()) ||
        (e.contains("until") && !e["until"].is_string())) {
      if (error) *error = Cat(file.string(), ": /pending/", i, ": expected {\"component\", \"method\", \"until\"}");
      return {};
    }
    // Absent optional members become empty strings, and an empty component is what Pending treats
    // as matching any.
    out.push_back({e.value("component", ""), e["method"].get<std::string>(), e.value("until", "")});
  }
  return out;
}

}  // namespace hs::wiring
