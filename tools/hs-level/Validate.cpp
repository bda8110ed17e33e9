/*
 * Loads one level into a headless engine, runs two frames and returns a list of faults in words,
 * empty when nothing is wrong. Faults come from two places: complaints that the engine logs while
 * loading and starting the scene, and the rules the checker tests on the live objects after the
 * second frame. Blob positions are noted between the two frames, because the start rules need them
 * as they were before anything moved. Star doors are judged against a table read straight from the
 * main scene's JSON, which is never loaded as a scene here. A level can be given by name or as a
 * file; a file is staged first, and the staged path is swapped back in the messages.
 */
#include "tools/hs-level/Validate.h"

#include "tools/hs-level/LevelSim.h"

#include "app/GameRegistry.h"
#include "level/Blob.h"
#include "level/Door.h"
#include "level/Flower.h"
#include "level/InputManager.h"
#include "level/MoveObjectByPoints.h"
#include "level/Portal.h"
#include "level/RopeCreator.h"
#include "level/Unblocker.h"
#include "level/Universe.h"
#include "level/Weight.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace hs {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

/// A rope gets 2 × floor(d) links for a hook–weight distance d: below one unit it has none.
constexpr float kShortestRope = 1.0f;

// Two decimals, so 0.5 reads "0.50"; snprintf cuts a longer number to fit the buffer instead of
// overrunning it.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Parent before children, with `o` itself first: StartPlace counts on the first recorded spot
// being the blob's own position.
void Descendants(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (size_t i = 0; i < o->childCount(); ++i) {
    if (GameObject* c = o->GetChild(i)) Descendants(c, out);
  }
}

/// The game manager's `doors` table in a scene's objects (children included); nullptr without one.
const Json* DoorsTable(const Json& objects) {
  // Also ends the recursion when an object's `children` is not a list.
  if (!objects.is_array()) return nullptr;
  for (const Json& o : objects) {
    if (!o.is_object()) continue;
    if (auto comps = o.find("components"); comps != o.end() && comps->is_array()) {
      for (const Json& c : *comps) {
        // The null default makes a component without a `type` compare unequal, so it is passed
        // over instead of throwing.
        if (!c.is_object() || c.value("type", Json()) != "GameManager") continue;
        if (auto doors = c.find("doors"); doors != c.end()) return &*doors;
      }
    }
    // An object's own components are tried before its children, and the first table met in file
    // order wins.
    if (auto children = o.find("children"); children != o.end()) {
      if (const Json* found = DoorsTable(*children)) return found;
    }
  }
  return nullptr;
}

/// What the main scene says about the star doors.
struct DoorTable {
  bool known = false;      ///< there is a main scene to ask (without one, doors are not checked)
  std::string fault;       ///< the main scene could not be read, or its table is not a list of numbers
  size_t count = 0;        ///< doors it holds a number of stars for
};

DoorTable ReadDoorTable(const std::string& mainScene) {
  DoorTable t;
  std::error_code ec;
  // With the error code a missing or unreachable path gives false instead of an exception, and
  // `known` stays false, which makes Doors() skip its check.
  if (!fs::is_regular_file(mainScene, ec)) return t;
  t.known = true;
  std::ifstream in(mainScene, std::ios::binary);
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
  // next.
  const Json scene = Json::parse(in, nullptr, false);
  if (scene.is_discarded() || !scene.is_object()) {
    t.fault = mainScene + " cannot be read as a scene";
    return t;
  }
  const auto objects = scene.find("objects");
  const Json* doors = objects == scene.end() ? nullptr : DoorsTable(*objects);
  // `known` is already true and `count` is 0, so every door in the level will be reported.
  if (!doors) return t;  // no table: no door has a number
  // The array test must come first, as the elements are only looked at when it passes. A number
  // written as 3.0 is a float to the parser and is refused; an empty list passes with a count of
  // 0.
  if (!doors->is_array() || !std::all_of(doors->begin(), doors->end(), [](const Json& v) { return v.is_number_integer(); })) {
    t.fault = "the game manager's doors table in " + mainScene + " is not a list of whole numbers";
    return t;
  }
  t.count = doors->size();
  return t;
}

// Holds the engine and the options by reference, so both must outlive it. RecordStarts() has to be
// called before Run(): without recorded spots the blobs' start places go unchecked. Run() only
// adds to `faults` and `bodilessJoints`, which the caller reads afterwards.
class Checker {
 public:
  Checker(Engine& engine, std::string file, const ValidateOptions& options, DoorTable doors)
      : engine_(engine), file_(std::move(file)), options_(options), doors_(std::move(doors)) {}

  std::vector<std::string> faults;

  void Fault(const std::string& object, const std::string& what) { faults.push_back(file_ + ": " + object + ": " + what); }

  void Run() {
    Blobs();
    Controller();
    Flowers();
    Ropes();
    Portals();
    Platforms();
    Hinges();
    Doors();
    if (options_.shipped) {
      for (Unblocker* u : engine_.FindObjectsOfType<Unblocker>()) {
        Fault(u->go().Path(), "an Unblocker (a development helper that opens every level) in a shipped level");
      }
    }
  }

  /// Joints whose data names an object without a body (the physics says only that it is missing).
  std::set<std::string> bodilessJoints;

  /// Where the blobs and their soft-body parts are before the first physics step moves them.
  void RecordStarts() {
    // Filled by path rather than by pointer; StartPlace looks the blob up under the same path a
    // frame later.
    for (const char* tag : {"Boy", "Girl"}) {
      for (GameObject* blob : Roots(tag)) {
        std::vector<GameObject*> parts;
        Descendants(blob, parts);
        auto& spots = starts_[blob->Path()];
        for (GameObject* part : parts) spots.push_back(part->position());
      }
    }
  }

 private:
  /// Objects with the tag whose parent does not carry it (a blob's parts carry its tag too).
  std::vector<GameObject*> Roots(const char* tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : engine_.FindGameObjectsWithTag(tag)) {
      // For a tagged blob with ten tagged parts directly under it, only the blob is returned, so
      // its parts are not taken for ten more blobs.
      if (!o->parent() || !o->parent()->CompareTag(tag)) out.push_back(o);
    }
    return out;
  }

  void Blobs() {
    const std::pair<const char*, const char*> kinds[] = {{"Boy", "BlobBoy"}, {"Girl", "BlobGirl"}};
    for (const auto& [tag, name] : kinds) {
      const auto all = Roots(tag);
      if (all.empty()) {
        Fault("level", std::string("no object tagged \"") + tag + "\"");
        continue;
      }
      // The first object found counts as the real one; each further one is a fault of its own, and
      // only the first is tested for its component and name.
      for (size_t i = 1; i < all.size(); ++i) {
        Fault(all[i]->Path(), std::string("a second ") + tag + " (the first is " + all[0]->Path() + ")");
      }
      GameObject* o = all[0];
      if (!o->GetComponent<Blob>()) Fault(o->Path(), std::string("tagged \"") + tag + "\" but has no Blob");
      if (o->name() != name) {
        Fault(o->Path(), std::string("the ") + tag + " must be named \"" + name + "\" (portals test the name)");
      }
      for (GameObject* blob : all) StartPlace(blob);
    }
  }

  /// A blob must start inside the camera's view and clear of every spike.
  void StartPlace(GameObject* blob) {
    auto it = starts_.find(blob->Path());
    // A blob with no recorded spots, such as one whose path was different a frame earlier, is
    // passed over.
    if (it == starts_.end() || it->second.empty()) return;
    const Vec2 p = it->second.front();
    // The game's own rule: the scene's bounds, else the camera's first view with a margin (open
    // at the top).
    if (Universe* u = Universe::instance.get()) {
      const LevelBounds b = u->Bounds();
      if (!b.Contains(p)) {
        // An unbounded side is infinite, and is shown as a word instead of a number.
        auto edge = [](float v, const char* none) { return std::isfinite(v) ? Num(v) : std::string(none); };
        Fault(blob->Path(), "starts at (" + Num(p.x) + ", " + Num(p.y) + "), outside the level's bounds (x " +
                                edge(b.min.x, "any") + " to " + edge(b.max.x, "any") + ", y " + edge(b.min.y, "any") +
                                " to " + edge(b.max.y, "the top") + ")");
      }
    }
    for (Collider2D* spike : engine_.FindObjectsOfType<Collider2D>()) {
      if (!spike->gameObject()->CompareTag("Spike")) continue;
      for (const Vec2& part : it->second) {
        // Every part is tested, not just the blob's centre, so a soft body that only touches a
        // spike with its rim is caught. The first hit ends the check, giving one spike fault per
        // blob at most.
        if (spike->OverlapPoint(part)) {
          Fault(blob->Path(), "starts inside the spike " + spike->gameObject()->Path());
          return;
        }
      }
    }
  }

  void Controller() {
    bool camera = false;
    // The camera must sit on the same object as the Universe; one elsewhere in the scene does not
    // count.
    for (Universe* u : engine_.FindObjectsOfType<Universe>()) camera = camera || u->GetComponent<Camera>();
    if (!camera) Fault("level", "no camera with a Universe");
    if (engine_.FindObjectsOfType<InputManager>().empty()) Fault("level", "no InputManager");
  }

  void Flowers() {
    int flowers = 0, supers = 0;
    for (Flower* f : engine_.FindObjectsOfType<Flower>()) {
      (f->super_flower ? supers : flowers) += 1;
      const bool tagged = f->super_flower ? f->go().CompareTag("SuperStar") : f->go().CompareTag("Flower");
      if (!tagged) Fault(f->go().Path(), "a flower not tagged for what it is");
      // Written as a negated "more than" so that a NaN timer fails too, which `time <= 0` would
      // let through.
      if (f->isTimer && !(f->time > 0.0f)) {
        Fault(f->go().Path(), "a timed flower with a timer of " + Num(f->time) + " s (it must be more than 0)");
      }
    }
    if (flowers > 3) Fault("level", "more than three flowers (" + std::to_string(flowers) + ")");
    if (supers > 1) Fault("level", "more than one super flower (" + std::to_string(supers) + ")");
  }

  void Ropes() {
    for (RopeCreator* r : engine_.FindObjectsOfType<RopeCreator>()) {
      Rigidbody2D* hook = r->hook.get();
      GameObject* weight = r->weigth ? r->weigth->gameObject() : nullptr;
      if (!hook || !weight) continue;  // an unresolved reference: the loader said so
      const float d = Vec2::Distance(hook->go().position(), weight->position());
      // At a distance of 0.8 the link count is 2 × floor(0.8) = 0, a fault; at exactly 1.0 it is
      // 2, which passes.
      if (d < kShortestRope) {
        Fault(r->go().Path(), "its hook " + hook->go().Path() + " and weight " + weight->Path() + " are " + Num(d) +
                                  " apart; a rope needs at least " + Num(kShortestRope) + " for its links");
      }
    }
  }

  void Portals() {
    std::map<std::string, std::vector<GameObject*>> pairs;
    // The tag is what pairs portals, so they are grouped by it whatever their order in the scene.
    for (Portal* p : engine_.FindObjectsOfType<Portal>()) pairs[p->go().tag()].push_back(p->gameObject());
    for (const auto& [tag, portals] : pairs) {
      if (portals.size() == 1) {
        Fault(portals[0]->Path(), "a portal tagged \"" + tag + "\" without a partner (a portal needs exactly one)");
      }
      // Starts at the third portal, so a proper pair never enters the loop. With four under one
      // tag, the last two are each reported against the first two.
      for (size_t i = 2; i < portals.size(); ++i) {
        Fault(portals[i]->Path(), "a third portal tagged \"" + tag + "\" (the pair is " + portals[0]->Path() + " and " +
                                      portals[1]->Path() + "; a portal needs exactly one partner)");
      }
      // Looks at all objects with the tag, since a plain object sharing it would be picked as a
      // destination.
      for (GameObject* o : engine_.FindGameObjectsWithTag(tag)) {
        if (!o->GetComponent<Portal>()) {
          Fault(o->Path(), "carries the portal tag \"" + tag + "\" but is no portal (a portal jumps to it)");
        }
      }
    }
  }

  void Platforms() {
    for (MoveObjectByPoints* m : engine_.FindObjectsOfType<MoveObjectByPoints>()) {
      if (m->delayInPoint < 0.0f) {
        Fault(m->go().Path(), "a moving platform that rests " + Num(m->delayInPoint) + " s at its points (0 or more)");
      }
      // Zero is a fault here, while a delay of zero is fine; the negated test also catches NaN.
      if (!(m->speed > 0.0f)) Fault(m->go().Path(), "a moving platform with speed " + Num(m->speed) + " (more than 0)");
    }
  }

  void Hinges() {
    for (Component* c : engine_.allComponents()) {
      auto* joint = dynamic_cast<Joint2D*>(c);
      // Only joints that ended up without a connected body matter; the source data then tells
      // whether one was asked for.
      if (!joint || joint->connectedBody()) continue;
      const Json* data = ComponentSourceData(*joint);
      if (!data) continue;
      auto it = data->find("connectedBody");
      // No name given means the joint was not meant to be tied to another object, so it is no
      // fault.
      if (it == data->end() || !it->is_string() || it->get<std::string>().empty()) continue;
      const std::string name = it->get<std::string>();
      GameObject* target = engine_.Find(name);
      if (!target) continue;  // missing altogether: the physics says so
      // ValidateLevel reads this set to drop the engine's own message about the same problem.
      bodilessJoints.insert(joint->go().Path());
      Fault(joint->go().Path(), std::string(joint->typeName()) + " is connected to " + target->Path() +
                                    ", which has no Rigidbody2D (a joint needs a body at both ends)");
    }
  }

  /// A door whose index has no number of stars in the game manager's table opens at once.
  void Doors() {
    if (!doors_.known) return;
    for (Door* d : engine_.FindObjectsOfType<Door>()) {
      if (!doors_.fault.empty()) {
        Fault(d->go().Path(), "a star door, but " + doors_.fault);
        continue;
      }
      // The sign is tested before the cast, as a negative index would turn into a huge unsigned
      // number.
      if (d->door >= 0 && static_cast<size_t>(d->door) < doors_.count) continue;
      // A table of 3 gives "0 to 2"; the empty table is handled apart because `count - 1` would
      // wrap around.
      const std::string held = doors_.count == 0 ? std::string("none")
                                                 : "0 to " + std::to_string(doors_.count - 1);
      Fault(d->go().Path(), "a star door with index " + std::to_string(d->door) +
                                ", which the game manager's doors table has no number of stars for (it holds " + held +
                                "; the door would open at once)");
    }
  }

  Engine& engine_;
  std::string file_;
  const ValidateOptions& options_;
  DoorTable doors_;
  std::map<std::string, std::vector<Vec2>> starts_;
};

}  // namespace

// Returns the names without extension, so "Level_3.json" gives "Level_3". A missing scenes folder
// gives an empty list, not an exception. The order is that of strings: "Level_10" comes before
// "Level_2".
std::vector<std::string> ShippedLevels(const std::string& dataDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "scenes", ec)) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".json" && stem.rfind("Level_", 0) == 0) out.push_back(stem);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ValidateLevel(const std::string& dataDir, const std::string& level,
                                       const ValidateOptions& options) {
  // Used only to label messages; the scene itself is loaded by `level` from `dataDir`.
  const std::string file = options.file.empty() ? (fs::path(dataDir) / "scenes" / (level + ".json")).string() : options.file;
  std::vector<std::string> faults;
  RegisterGameComponents();
  // Declared outside the engine's block so that it outlives the engine, which is destroyed before
  // the store is uninstalled at the end.
  MemoryPrefStore store;
  Prefs::Install(&store);
  {
    EngineConfig c;
    c.dataDir = dataDir;
    c.headless = true;
    c.drawNothing = true;
    Engine engine(c);
    SystemFactories::CreateAll(engine);
    // Created before the load is requested, so that complaints made during loading are recorded as
    // well.
    EventRecorder events;
    auto op = engine.scenes().LoadScene(level, LoadSceneMode::Single);
    // Two frames: the load, then every component's first frame (ropes are built there).
    const std::string mainScene =
        options.mainScene.empty() ? (fs::path(dataDir) / "scenes" / "Main.json").string() : options.mainScene;
    Checker checker(engine, file, options, ReadDoorTable(mainScene));
    engine.RunFrames(1);
    // Must stay between the two frames: earlier the scene is not loaded yet, later the blobs may
    // have moved.
    checker.RecordStarts();
    engine.RunFrames(1);
    const bool loaded = op->isDone() && op->succeeded();
    // Has to run before the log is read below, because it fills `bodilessJoints`.
    if (loaded) checker.Run();
    for (const auto& e : events.OfKind("log")) {
      const std::string msg = e["msg"];
      // Loader and physics complaints are faults; the game's own chatter is not.
      if (msg.rfind("SCENE: ", 0) != 0 && msg.rfind("PHYSICS: ", 0) != 0 && msg.rfind("ANIM: ", 0) != 0 &&
          msg.rfind("RENDER: ", 0) != 0 && msg.rfind("ACTIONS: ", 0) != 0) {
        continue;
      }
      // A joint on an object without a body has its own, plainer line.
      const bool said =
          !checker.bodilessJoints.empty() && (msg.find("connected body") != std::string::npos ||
                                              msg.find("/connectedBody: object") != std::string::npos);
      if (said) continue;
      std::string line = msg;
      if (!options.shownFrom.empty()) {
        // The search resumes after the inserted text. If `file` itself contains `shownFrom`,
        // searching from the same place would match again forever; an empty `shownFrom` would
        // match everywhere, hence the test above.
        for (size_t at = line.find(options.shownFrom); at != std::string::npos; at = line.find(options.shownFrom, at)) {
          line.replace(at, options.shownFrom.size(), file);
          at += file.size();
        }
      }
      faults.push_back(line);
    }
    // Makes sure a failed load never returns an empty list, which callers would read as a level
    // without faults.
    if (!loaded && faults.empty()) faults.push_back(file + ": level: the level could not be loaded");
    faults.insert(faults.end(), checker.faults.begin(), checker.faults.end());
  }
  Prefs::Install(nullptr);
  return faults;
}

// Checks a level given as a path by staging it and validating the staged copy under the original
// path. A staging error is returned as the only fault.
std::vector<std::string> ValidateFile(const std::string& dataDir, const std::string& path, bool asShipped) {
  const StagedLevel staged(dataDir, path);
  if (!staged.error().empty()) return {path + ": level: " + staged.error()};
  ValidateOptions options;
  // Either source is enough to turn on the stricter rule against development helpers.
  options.shipped = staged.shipped() || asShipped;
  // A shipped level whose `path` is no existing file is checked directly in the real data folder,
  // with default labels.
  if (staged.shipped() && !std::filesystem::exists(path)) return ValidateLevel(dataDir, staged.level(), options);
  options.file = path;
  // Lets log messages that mention the staged file show the path the user gave.
  options.shownFrom = staged.stagedFile();
  // The staged copy of the data holds the level alone among the scenes.
  options.mainScene = (fs::path(dataDir) / "scenes" / "Main.json").string();
  return ValidateLevel(staged.dataDir(), staged.level(), options);
}

}  // namespace hs
