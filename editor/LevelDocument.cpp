/*
 * Holds a level as its JSON tree and edits it in place, so keys the editor does not know survive a
 * load and a save. Reindex flattens the tree into a list of editable objects, the top-level ones
 * and those in a door's NextLevel, and the indices other methods take point into that list. An
 * edit calls Remember before it touches the tree, which stores a whole copy for undo, and Changed
 * after it, which rebuilds the list. Callers work in world units, while the tree stores numbers
 * relative to the door an object stands behind.
 */
#include "editor/LevelDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace hs {

namespace {

using Json = LevelDocument::Json;

// How far each prefab reaches at scale 1 (half width, half height), for picking with the mouse.
// The numbers are the drawn sizes of the level pieces.
Vec2 PrefabHalfSize(const std::string& prefab) {
  struct Size {
    const char* prefab;
    float w, h;
  };
  static const Size kSizes[] = {
      {"BlobBoy", 1.2f, 1.2f},  {"BlobGirl", 1.2f, 1.2f},     {"Hook", 0.36f, 0.36f},
      {"Rope", 0.24f, 0.24f},   {"WeightNail", 0.3f, 0.3f},   {"Flower", 0.6f, 0.6f},
      {"SuperFlower", 0.9f, 0.9f}, {"Spikes", 1.0f, 0.3f},    {"SpikeBall", 0.8f, 0.8f},
      {"Platform", 1.0f, 0.25f}, {"Wall", 0.25f, 1.0f},       {"Block", 1.0f, 1.0f},
      {"MovingPlatform", 1.6f, 0.25f}, {"PortalA", 0.9f, 0.9f}, {"PortalB", 0.9f, 0.9f},
      {"Hint", 0.8f, 0.8f},     {"Wind", 0.6f, 0.6f},         {"Rain", 0.6f, 0.6f},
      {"Door", 2.64f, 4.4f},
  };
  // The table holds full sizes, so they are halved here: Spikes at 1.0 by 0.3 reach 0.5 by 0.15
  // from their centre.
  for (const Size& s : kSizes) {
    if (prefab == s.prefab) return {s.w * 0.5f, s.h * 0.5f};
  }
  return {0.15f, 0.15f};  // way points and plain objects: a small handle
}

// Infinite and NaN values are refused too, since one would spread through the frames computed from
// it.
bool IsNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Objects that stay beside a star door rather than behind it: the level's own machinery, the
// first-cut hint and the weather, which the level script also writes outside the door.
bool StaysBesideDoor(const std::string& prefab) {
  static const char* kBeside[] = {"LevelCamera", "SwipeInput", "SoundManager", "Hint", "Wind", "Rain", "Door"};
  return std::any_of(std::begin(kBeside), std::end(kBeside), [&](const char* b) { return prefab == b; });
}

// The star door's own parts: a play object of one of these names would be confused with them.
bool IsDoorPart(const std::string& name) {
  static const char* kParts[] = {"NextLevel", "Gate", "Plate", "Count", "NoteButton", "Icon"};
  return std::any_of(std::begin(kParts), std::end(kParts), [&](const char* p) { return name == p; });
}

// Gives an empty string for a missing or non-string prefab, so callers can compare without
// checking. It takes raw JSON because Parse and Reindex need it before an index exists.
std::string PrefabKey(const Json& o) {
  auto it = o.find("prefab");
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

/// The door's play list: its "NextLevel" child; nullptr when it has none.
const Json* NextLevelOf(const Json& door, size_t* at) {
  auto cs = door.find("children");
  if (cs == door.end() || !cs->is_array()) return nullptr;
  for (size_t k = 0; k < cs->size(); ++k) {
    const Json& c = (*cs)[k];
    if (c.is_object() && c.value("name", "") == "NextLevel") {
      // The position among the children lets Reindex build a JSON pointer to this same child.
      if (at) *at = k;
      return &c;
    }
  }
  return nullptr;
}

// Positive degrees turn the x axis towards the y axis: (1, 0) by 90 becomes (0, 1). The negated
// angle undoes the turn, which ToLocal relies on.
Vec2 Rotate(Vec2 v, float degrees) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The fallback covers a missing key as well as anything other than exactly two finite numbers, so
// a caller cannot tell the two apart unless it checks for the key first, as Parse does.
Vec2 ReadPoint(const Json& o, const char* key, Vec2 fallback) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array() || it->size() != 2 || !IsNumber((*it)[0]) || !IsNumber((*it)[1]))
    return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

/// A number as short as it can be written: whole numbers stay integers.
Json Number(double v) {
  // Rounding comes first, so 2.9999999 becomes 3 and is written as an integer. The limit of 1e9
  // keeps the cast well inside the range of long long.
  v = LevelDocument::Tidy(v);
  if (v == std::floor(v) && std::fabs(v) < 1e9) return static_cast<long long>(v);
  return v;
}

}  // namespace

// Explicit ASCII ranges keep the answer independent of the locale. With no dot or slash allowed, a
// name joined to the scenes folder stays directly inside it.
bool IsSceneName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// A bare scene name maps into scenesDir without a check that the file exists; anything else is
// taken as a path whose extension, stem and folder must all fit. An empty result means failure.
// Level_1_3 gives Level_1_3.json in scenesDir, while out/a-b.json is refused for its hyphen.
std::string LevelFileFor(const std::string& nameOrPath, const std::string& scenesDir, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::string();
  };
  if (IsSceneName(nameOrPath)) return (fs::path(scenesDir) / (nameOrPath + ".json")).string();
  const fs::path p(nameOrPath);
  if (p.extension() != ".json") return fail("\"" + nameOrPath + "\" is neither a scene name nor a .json file");
  if (!IsSceneName(p.stem().string()))
    return fail("\"" + p.filename().string() + "\": a level file's name is letters, digits and _ before .json");
  std::error_code ec;
  // A path without a folder part has an empty parent, which would fail the folder test, so the
  // current folder stands in for it.
  const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec)) return fail("there is no folder " + parent.string());
  // A file that does not exist yet is accepted, so a new level can be given its name before the
  // first save.
  if (fs::exists(p, ec) && !fs::is_regular_file(p, ec)) return fail(nameOrPath + " is not a file");
  return fs::absolute(p, ec).lexically_normal().string();
}

// Place branches on the first string, the id. Prefabs may repeat, as for Flower and TimedFlower,
// or be empty, as for WayPoint, whose object then gets no prefab key at all.
const std::vector<PaletteEntry>& EditorPalette() {
  static const std::vector<PaletteEntry> kEntries = {
      {"Hook", "Hook", "Hook", "Hook"},
      {"Rope", "Rope", "Rope", "Rope"},
      {"BlobBoy", "Boy", "BlobBoy", "BlobBoy"},
      {"BlobGirl", "Girl", "BlobGirl", "BlobGirl"},
      {"Flower", "Flower", "Flower", "Flower"},
      {"TimedFlower", "Timed flower", "Flower", "Flower"},
      {"SuperFlower", "Super flower", "SuperFlower", "Super"},
      {"Platform", "Platform", "Platform", "Platform"},
      {"Wall", "Wall", "Wall", "Wall"},
      {"Block", "Block", "Block", "Block"},
      {"Spikes", "Spikes", "Spikes", "Spikes"},
      {"SpikeBall", "Spike ball", "SpikeBall", "SpikeBall"},
      {"PortalPair", "Portal pair", "PortalA", "Portal"},
      {"MovingPlatform", "Moving platform", "MovingPlatform", "Mover"},
      {"WayPoint", "Way point", "", "Way"},
      {"WeightNail", "Weight nail", "WeightNail", "Nail"},
      {"Hint", "Hint", "Hint", "Hint"},
      {"Wind", "Wind", "Wind", "Wind"},
      {"Rain", "Rain", "Rain", "Rain"},
  };
  return kEntries;
}

// The entries live in a static vector that does not change, so the returned pointer stays valid
// while the program runs.
const PaletteEntry* FindPaletteEntry(const std::string& id) {
  for (const PaletteEntry& e : EditorPalette()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// Three decimals hide the noise of float arithmetic: 0.30000001 is stored as 0.3.
double LevelDocument::Tidy(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;  // never "-0.0"
}

// Both coordinates go through Number, so 2.0 and 0.30000001 are stored as [2, 0.3].
Json LevelDocument::Point(Vec2 p) { return Json::array({Number(p.x), Number(p.y)}); }

// A new level has only its machinery and nothing to play. Placing Wind or Rain later looks for the
// LevelCamera made here, to set the weather on its Universe.
LevelDocument LevelDocument::NewLevel() {
  Json root = Json::object();
  Json objs = Json::array();
  objs.push_back(Json::parse(R"({"prefab": "LevelCamera", "components": [{"type": "Universe"}],
    "children": [{"name": "Backdrop", "components": [{"type": "SpriteRenderer", "sprite": "backgrounds/world1.svg"}]}]})"));
  objs.push_back(Json::parse(R"({"prefab": "SwipeInput"})"));
  objs.push_back(Json::parse(R"({"prefab": "SoundManager", "components": [{"type": "SoundManager", "startMusic": "stage1music"}]})"));
  root["objects"] = std::move(objs);
  return LevelDocument(std::move(root));
}

// Checks only the shapes the editor itself reads and stops at the first fault, naming its place,
// such as /objects/4/position. Unknown keys and component types pass and stay in the tree.
std::optional<LevelDocument> LevelDocument::Parse(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<LevelDocument> {
    if (error) *error = why;
    return std::nullopt;
  };
  Json root;
  try {
    root = Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return fail(std::string("not JSON: ") + e.what());
  }
  if (!root.is_object()) return fail("/: expected an object with \"objects\"");
  auto it = root.find("objects");
  if (it == root.end() || !it->is_array()) return fail("/objects: expected a list of objects");
  // What one level object must be for the editor to read it: "" when it is.
  auto check = [](const Json& o, const std::string& at) -> std::string {
    if (!o.is_object()) return at + ": expected an object";
    for (const char* key : {"name", "prefab", "tag"}) {
      if (o.contains(key) && !o[key].is_string()) return at + "/" + key + ": expected a string";
    }
    for (const char* key : {"position", "scale"}) {
      // NaN is the one value unequal to itself, so the comparison is true exactly when ReadPoint
      // had to fall back, meaning the key is there but is not two finite numbers.
      if (o.contains(key) && ReadPoint(o, key, {NAN, NAN}).x != ReadPoint(o, key, {NAN, NAN}).x)
        return at + "/" + key + ": expected [x, y]";
    }
    if (o.contains("rotation") && !IsNumber(o["rotation"])) return at + "/rotation: expected a number";
    if (o.contains("components")) {
      const Json& cs = o["components"];
      if (!cs.is_array()) return at + "/components: expected a list";
      for (size_t k = 0; k < cs.size(); ++k) {
        if (!cs[k].is_object() || !cs[k].contains("type") || !cs[k]["type"].is_string())
          return at + "/components/" + std::to_string(k) + ": expected an object with a \"type\"";
      }
    }
    if (o.contains("children") && !o["children"].is_array()) return at + "/children: expected a list";
    return std::string();
  };
  for (size_t i = 0; i < it->size(); ++i) {
    const std::string at = "/objects/" + std::to_string(i);
    if (std::string why = check((*it)[i], at); !why.empty()) return fail(why);
    // The play behind a star door is edited like the level's own objects.
    size_t k = 0;
    // Only a door directly under /objects opens a play list. A door inside the play is checked as
    // a plain object, which matches how Reindex lists it.
    const Json* next = PrefabKey((*it)[i]) == "Door" ? NextLevelOf((*it)[i], &k) : nullptr;
    // A NextLevel without children is valid: Reindex lists nothing for it, and playList creates
    // the list when something is placed.
    if (!next || !next->contains("children")) continue;
    const Json& play = (*next)["children"];
    if (!play.is_array()) return fail(at + "/children/" + std::to_string(k) + "/children: expected a list");
    for (size_t m = 0; m < play.size(); ++m) {
      if (std::string why = check(play[m], at + "/children/" + std::to_string(k) + "/children/" + std::to_string(m)); !why.empty())
        return fail(why);
    }
  }
  return LevelDocument(std::move(root));
}

std::optional<LevelDocument> LevelDocument::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Parse reports into a local string so that the file's path can be put before its reason.
  std::string why;
  auto doc = Parse(text.str(), &why);
  if (!doc && error) *error = path + ": " + why;
  return doc;
}

// One space of indent, a final newline, and non-ASCII characters written as escapes, so the file
// is plain ASCII whatever the names hold.
std::string LevelDocument::Serialize() const { return root_.dump(1, ' ', true) + "\n"; }

bool LevelDocument::Save(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  const std::string text = Serialize();
  const fs::path target(path);
  // The text goes to a hidden file beside the target, .Level_1_3.json.saving for Level_1_3.json,
  // and is then renamed over it. Sharing the folder keeps the rename on one file system, and a
  // failed write leaves the old level untouched.
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".saving");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out a write error, such as a full disk, while the old file is still in
    // place. The stream closes at the end of this block, before the rename.
    out.flush();
    if (!out) {
      if (error) *error = path + ": cannot be written";
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    if (error) *error = path + ": cannot be written (" + ec.message() + ")";
    fs::remove(temp, ec);
    return false;
  }
  // Set only after the rename has succeeded, so a failed save does not make the tree count as
  // saved.
  saved_ = root_;
  return true;
}

// Fills three arrays of equal length: where each object sits in the tree, the frame its numbers
// are relative to, and the index of its door or -1. A door comes first and its play directly after
// it: a camera, a door with two play objects and a hint get indices 0 to 4, with doors -1, -1, 1,
// 1, -1. It must run after any change that adds, removes or reorders objects.
void LevelDocument::Reindex() {
  items_.clear();
  frames_.clear();
  doorOf_.clear();
  // An empty pointer means that there is no door to place behind, and playList then falls back on
  // the top-level list.
  playList_ = Json::json_pointer();
  playFrame_ = Frame{};
  const Json& objs = root_["objects"];
  auto local = [](const Json& o) {
    Frame f;
    f.position = ReadPoint(o, "position", {0, 0});
    auto r = o.find("rotation");
    f.rotation = r != o.end() && IsNumber(*r) ? r->get<float>() : 0.0f;
    f.scale = ReadPoint(o, "scale", {1, 1});
    return f;
  };
  // The same composition as the engine's transforms: rotations add, scales multiply.
  auto compose = [](const Frame& parent, const Frame& child) {
    Frame f;
    // The child's position is scaled, then turned, then shifted. Under a parent at (10, 0) with
    // scale 2 and rotation 90, a child at (1, 0) becomes (2, 0), then (0, 2), and lands at (10,
    // 2).
    f.position = parent.position + Rotate({child.position.x * parent.scale.x, child.position.y * parent.scale.y}, parent.rotation);
    f.rotation = parent.rotation + child.rotation;
    f.scale = {parent.scale.x * child.scale.x, parent.scale.y * child.scale.y};
    return f;
  };
  for (size_t i = 0; i < objs.size(); ++i) {
    const Json::json_pointer at = Json::json_pointer("/objects") / i;
    items_.push_back(at);
    // Top-level objects get the identity frame, so their stored numbers are already world units.
    frames_.push_back(Frame{});
    doorOf_.push_back(-1);
    const int door = static_cast<int>(items_.size()) - 1;
    size_t k = 0;
    const Json* next = PrefabKey(objs[i]) == "Door" ? NextLevelOf(objs[i], &k) : nullptr;
    if (!next) continue;
    // The play stands under two transforms, the door's and that of the NextLevel child, and both
    // go into its frame.
    const Frame inside = compose(compose(Frame{}, local(objs[i])), local(*next));
    const Json::json_pointer play = at / "children" / k / "children";
    // New play goes behind the first door only, though the objects behind later doors are listed
    // as well.
    if (playList_.empty()) {
      playList_ = play;
      playFrame_ = inside;
    }
    auto cs = next->find("children");
    // By now playList_ is set, so a door whose NextLevel is still empty can receive placed
    // objects.
    if (cs == next->end() || !cs->is_array()) continue;
    for (size_t m = 0; m < cs->size(); ++m) {
      items_.push_back(play / m);
      frames_.push_back(inside);
      doorOf_.push_back(door);
    }
  }
}

Json& LevelDocument::objects() { return root_["objects"]; }
Json& LevelDocument::playList() {
  if (playList_.empty()) return objects();
  // Indexing a non-const tree creates a missing children key as null, which the next line turns
  // into a list.
  Json& list = root_[playList_];
  if (!list.is_array()) list = Json::array();
  return list;
}
int LevelDocument::objectCount() const { return static_cast<int>(items_.size()); }
// The index is used unchecked here and in mutableObject, so callers such as Move and Delete test
// its range first. The reference leads into the tree and must not be kept across an edit.
const Json& LevelDocument::object(int index) const { return root_.at(items_[static_cast<size_t>(index)]); }
Json& LevelDocument::mutableObject(int index) { return root_[items_[static_cast<size_t>(index)]]; }

// The first match in list order wins. An object without a name is found under its prefab's name,
// because NameOf falls back on that.
int LevelDocument::Find(const std::string& name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < objectCount(); ++i) {
    if (NameOf(i) == name) return i;
  }
  return -1;
}

// A Hook1 behind a door called Door has the path Door/NextLevel/Hook1; an object outside has just
// its name.
std::string LevelDocument::PathOf(int index) const {
  if (!BehindDoor(index)) return NameOf(index);
  return NameOf(doorOf_[static_cast<size_t>(index)]) + "/NextLevel/" + NameOf(index);
}

int LevelDocument::FindPath(const std::string& path) const {
  if (path.empty()) return -1;
  // The longest leading part of the path that is an editable object.
  for (std::string p = path;;) {
    // Each round drops the last part of the path. Door/NextLevel/BlobBoy/Eye has no match, so
    // Door/NextLevel/BlobBoy is tried next and found, while Door/NextLevel on its own ends at the
    // door.
    for (int i = 0; i < objectCount(); ++i) {
      if (PathOf(i) == p) return i;
    }
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) break;
    p.resize(slash);
  }
  // A bare name that matched no path can still belong to an object behind a door, whose full path
  // is longer.
  return path.find('/') == std::string::npos ? Find(path) : -1;
}

// The door's part names count as taken even in a level without a door, so new play does not clash
// when the level is wrapped later.
bool LevelDocument::NameTaken(const std::string& name) const { return Find(name) >= 0 || IsDoorPart(name); }

int LevelDocument::DoorObject() const {
  // A door precedes its play in the list, so the loop reaches the first door before any object
  // behind it, and stopping there misses nothing.
  for (int i = 0; i < objectCount() && !BehindDoor(i); ++i) {
    if (PrefabOf(i) == "Door") return i;
  }
  return -1;
}

// An index out of range counts as not behind a door.
bool LevelDocument::BehindDoor(int index) const {
  return index >= 0 && index < objectCount() && doorOf_[static_cast<size_t>(index)] >= 0;
}

int LevelDocument::DoorNumber() const {
  const int d = DoorObject();
  if (d < 0) return -1;
  const Json* n = Field(d, "Door", "door");
  // The prefab's own index holds where the level sets none.
  return n && n->is_number_integer() ? n->get<int>() : 1;
}

// The inverse of PositionOf: shift back, turn back, then divide by the scale. In a frame at (10,
// 0) with rotation 90 and scale 2, world (10, 2) becomes (0, 2), then (2, 0), then (1, 0). A
// parent scale near zero cannot be undone, so that coordinate becomes 0 instead of a division by
// zero.
Vec2 LevelDocument::ToLocal(int index, Vec2 world) const {
  const Frame& f = frames_[static_cast<size_t>(index)];
  const Vec2 d = Rotate({world.x - f.position.x, world.y - f.position.y}, -f.rotation);
  return {std::fabs(f.scale.x) > 1e-9f ? d.x / f.scale.x : 0.0f, std::fabs(f.scale.y) > 1e-9f ? d.y / f.scale.y : 0.0f};
}

std::string LevelDocument::NameOf(int index) const {
  const Json& o = object(index);
  if (auto it = o.find("name"); it != o.end() && it->is_string()) return it->get<std::string>();
  // An instance without a name of its own carries its prefab's root name.
  return PrefabOf(index);
}

std::string LevelDocument::PrefabOf(int index) const {
  const Json& o = object(index);
  if (auto it = o.find("prefab"); it != o.end() && it->is_string()) return it->get<std::string>();
  return "";
}

// Counts up from 1 and takes the first free number, so gaps are refilled: with Hook1 and Hook3
// present, the next hook is Hook2.
std::string LevelDocument::UniqueName(const std::string& base) const {
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    if (!NameTaken(name)) return name;
  }
}

// Applies the frame in the same order as Reindex's compose: scale, turn, shift.
Vec2 LevelDocument::PositionOf(int index) const {
  const Frame& f = frames_[static_cast<size_t>(index)];
  const Vec2 p = ReadPoint(object(index), "position", {0, 0});
  return f.position + Rotate({p.x * f.scale.x, p.y * f.scale.y}, f.rotation);
}
Vec2 LevelDocument::ScaleOf(int index) const {
  const Frame& f = frames_[static_cast<size_t>(index)];
  const Vec2 s = ReadPoint(object(index), "scale", {1, 1});
  return {s.x * f.scale.x, s.y * f.scale.y};
}
// The sum is not wrapped: an object turned 170 under a parent turned 30 gives 200.
float LevelDocument::RotationOf(int index) const {
  const Json& o = object(index);
  auto it = o.find("rotation");
  return frames_[static_cast<size_t>(index)].rotation + (it != o.end() && IsNumber(*it) ? it->get<float>() : 0.0f);
}

// Goes on past a component of the right type that lacks the field, and returns nullptr whether the
// component or the field is missing. The pointer leads into the tree and must not outlive the next
// edit.
const Json* LevelDocument::Field(int index, const std::string& component, const std::string& field) const {
  const Json& o = object(index);
  auto cs = o.find("components");
  if (cs == o.end() || !cs->is_array()) return nullptr;
  for (const Json& c : *cs) {
    if (c.value("type", "") != component) continue;
    auto f = c.find(field);
    if (f != c.end()) return &*f;
  }
  return nullptr;
}

// Returns the first component of the type; with create set, a missing one is added holding nothing
// but its type. The pointer leads into the components list, so adding another component can
// invalidate it.
Json* LevelDocument::MutableComponent(int index, const std::string& type, bool create) {
  Json& o = mutableObject(index);
  if (!o.contains("components")) {
    if (!create) return nullptr;
    o["components"] = Json::array();
  }
  for (Json& c : o["components"]) {
    if (c.value("type", "") == type) return &c;
  }
  if (!create) return nullptr;
  o["components"].push_back(Json{{"type", type}});
  return &o["components"].back();
}

// Matches a rope at either end and lists it once even if both ends fit. The key is spelled weigth
// in the level data, and must be matched as it stands.
std::vector<int> LevelDocument::RopesOn(const std::string& name) const {
  std::vector<int> out;
  for (int i = 0; i < objectCount(); ++i) {
    const Json* hook = Field(i, "RopeCreator", "hook");
    const Json* weight = Field(i, "RopeCreator", "weigth");
    if ((hook && hook->is_string() && *hook == name) || (weight && weight->is_string() && *weight == name))
      out.push_back(i);
  }
  return out;
}

// Must run before the edit, since it copies the tree as it is now. Within a gesture only the first
// call stores a copy, so a drag made of a hundred Move calls is a single undo step. A new edit
// clears redo, whose trees follow from a state being left behind.
void LevelDocument::Remember() {
  if (gesture_ > 0) {
    if (gestureRemembered_) return;
    gestureRemembered_ = true;
  }
  undo_.push_back(root_);
  // A long session stays small: the oldest steps go first.
  constexpr size_t kMaxSteps = 500;
  if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
  redo_.clear();
}

// The revision rises on undo and redo as well; it does not go back with the tree.
void LevelDocument::Changed() {
  // A moved or renamed door moves what stands behind it: list the objects and their frames again.
  Reindex();
  ++revision_;
}

void LevelDocument::BeginGesture() {
  // Gestures nest by count, and only the outermost one allows a new undo step to be stored.
  if (gesture_++ == 0) gestureRemembered_ = false;
}

void LevelDocument::EndGesture() {
  // A surplus end is ignored, so the count cannot fall below zero and upset the next gesture.
  if (gesture_ > 0) --gesture_;
}

bool LevelDocument::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(root_));
  root_ = std::move(undo_.back());
  undo_.pop_back();
  Reindex();
  // If a gesture is still open, its next edit has to store a step of its own; otherwise it would
  // change the restored tree with no way back.
  gestureRemembered_ = false;
  Changed();
  return true;
}

bool LevelDocument::Redo() {
  if (redo_.empty()) return false;
  // Pushed directly and not through Remember, which would clear the redo steps that are still
  // left.
  undo_.push_back(std::move(root_));
  root_ = std::move(redo_.back());
  redo_.pop_back();
  Reindex();
  gestureRemembered_ = false;
  Changed();
  return true;
}

// Returns the index of the object placed, or of the blob moved, and -1 for an unknown id, before
// anything is stored for undo. Remember runs once, so a portal pair or a platform with its way
// point is undone in one step.
int LevelDocument::Place(const std::string& paletteId, Vec2 at) {
  const PaletteEntry* entry = FindPaletteEntry(paletteId);
  if (!entry) return -1;
  Remember();
  auto add = [&](const std::string& prefab, const std::string& name, Vec2 p) {
    Json o = Json::object();
    if (!prefab.empty()) o["prefab"] = prefab;
    o["name"] = name;
    // In a door level the play goes behind the door, where its numbers are the door's own.
    const bool beside = playList_.empty() || StaysBesideDoor(prefab);
    if (!beside) {
      // The same steps as ToLocal, which cannot be used here because the object has no index yet.
      const Frame& f = playFrame_;
      const Vec2 d = Rotate({p.x - f.position.x, p.y - f.position.y}, -f.rotation);
      p = {std::fabs(f.scale.x) > 1e-9f ? d.x / f.scale.x : 0.0f, std::fabs(f.scale.y) > 1e-9f ? d.y / f.scale.y : 0.0f};
    }
    o["position"] = Point(p);
    (beside ? objects() : playList()).push_back(std::move(o));
    // Listing the object at once lets Find return its index, and lets the next UniqueName see its
    // name.
    Reindex();
    return Find(name);
  };
  int main = -1;
  const std::string id = entry->id;
  if (id == "BlobBoy" || id == "BlobGirl") {
    // The game finds the blobs by these names: there is one of each, and placing it again moves it.
    main = Find(entry->base);
    if (main >= 0) {
      mutableObject(main)["position"] = Point(ToLocal(main, at));
    } else {
      main = add(entry->prefab, entry->base, at);
    }
  } else if (id == "PortalPair") {
    // Pairs go by tag: the first pair keeps the prefabs' tag, later pairs get one of their own.
    int pairs = 0;
    // Counted before the new pair is added: with one pair present, both halves of the new one get
    // the tag PortalPair2.
    for (int i = 0; i < objectCount(); ++i) pairs += PrefabOf(i) == "PortalA" ? 1 : 0;
    const std::string in = UniqueName("PortalIn");
    main = add("PortalA", in, at);
    // The partner is appended after the first half in the same list, so main still points at the
    // PortalA after the index is rebuilt.
    const int out = add("PortalB", UniqueName("PortalOut"), {at.x + 1.5f, at.y});
    if (pairs > 0) {
      const std::string tag = "PortalPair" + std::to_string(pairs + 1);
      mutableObject(main)["tag"] = tag;
      mutableObject(out)["tag"] = tag;
    }
  } else if (id == "MovingPlatform") {
    main = add(entry->prefab, UniqueName(entry->base), at);
    const std::string way = UniqueName("Way");
    add("", way, {at.x + 1.5f, at.y});
    // The platform refers to its way point by name, and ReplaceReferences keeps that entry right
    // when the way point is renamed. Here too the second object was added behind the first, so
    // main is still valid.
    Json* c = MutableComponent(main, "MoveObjectByPoints", true);
    (*c)["points"] = Json::array({way});
  } else if (id == "Rope") {
    main = add(entry->prefab, UniqueName(entry->base), at);
    // The rope is tied to nothing until LinkRope names its two ends.
    Json* c = MutableComponent(main, "RopeCreator", true);
    (*c)["hook"] = "";
    (*c)["weigth"] = "";
  } else if (id == "TimedFlower") {
    main = add(entry->prefab, UniqueName(entry->base), at);
    Json* c = MutableComponent(main, "Flower", true);
    (*c)["isTimer"] = true;
    (*c)["time"] = 3;
  } else if (id == "Wind" || id == "Rain") {
    main = add(entry->prefab, UniqueName(entry->base), at);
    // Weather shows only in a level whose Universe says so.
    for (int i = 0; i < objectCount(); ++i) {
      if (PrefabOf(i) != "LevelCamera") continue;
      Json* u = MutableComponent(i, "Universe", true);
      if (id == "Wind") {
        (*u)["isWind"] = true;
        // A wind strength the level already sets is kept; 1 is only the starting value.
        if (!u->contains("powerOfWind")) (*u)["powerOfWind"] = 1;
      } else {
        (*u)["isRain"] = true;
      }
      // Only the first LevelCamera is given the weather.
      break;
    }
  } else if (id == "SuperFlower" || id == "Hint") {
    // The first one takes the plain name and later ones are numbered: Hint, then Hint1.
    main = add(entry->prefab, Find(entry->base) < 0 ? entry->base : UniqueName(entry->base), at);
  } else {
    main = add(entry->prefab, UniqueName(entry->base), at);
  }
  Changed();
  return main;
}

void LevelDocument::Move(int index, Vec2 to) {
  if (index < 0 || index >= objectCount()) return;
  Remember();
  // Read before the change, because the ropes below are shifted by the difference and keep their
  // own offset: a hook moved from (1, 2) to (3, 2) shifts its rope by (2, 0).
  const Vec2 from = PositionOf(index);
  mutableObject(index)["position"] = Point(ToLocal(index, to));
  // A rope starts at its hook: keep the ropes of a moved hook with it.
  const std::string name = NameOf(index);
  for (int r : RopesOn(name)) {
    const Json* hook = Field(r, "RopeCreator", "hook");
    // RopesOn also returns ropes that have this object as their weight; those stay with their
    // hook.
    if (hook && *hook == name) {
      const Vec2 rp = PositionOf(r);
      mutableObject(r)["position"] = Point(ToLocal(r, {rp.x + (to.x - from.x), rp.y + (to.y - from.y)}));
    }
  }
  Changed();
}

void LevelDocument::SetRotation(int index, float degrees) {
  if (index < 0 || index >= objectCount()) return;
  Remember();
  // The number stored is the object's own turn, less what its parents turn it.
  double d = std::fmod(static_cast<double>(degrees - frames_[static_cast<size_t>(index)].rotation), 360.0);
  // fmod keeps the sign and leaves a value between -360 and 360. These two steps bring it above
  // -180 and up to 180: 270 becomes -90, and -180 becomes 180.
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  mutableObject(index)["rotation"] = Number(d);
  Changed();
}

void LevelDocument::SetScale(int index, Vec2 scale) {
  if (index < 0 || index >= objectCount()) return;
  Remember();
  // Nothing is drawn or built at a scale of 0 or below; keep a sliver.
  const Frame& f = frames_[static_cast<size_t>(index)];
  const float sx = std::max(0.05f, scale.x), sy = std::max(0.05f, scale.y);
  // The number stored is relative to the parent: a wanted scale of 1 under a parent of scale 2 is
  // stored as 0.5. Under a parent scale near zero the wanted scale is stored as it is.
  mutableObject(index)["scale"] = Point({std::fabs(f.scale.x) > 1e-9f ? sx / f.scale.x : sx, std::fabs(f.scale.y) > 1e-9f ? sy / f.scale.y : sy});
  Changed();
}

void LevelDocument::Delete(int index) {
  if (index < 0 || index >= objectCount()) return;
  Remember();
  const Json::json_pointer at = items_[static_cast<size_t>(index)];
  // The last part of the pointer is the object's position in its own list:
  // /objects/2/children/0/children/5 erases element 5 of that door's play.
  root_[at.parent_pointer()].erase(static_cast<size_t>(std::stoul(at.back())));
  Reindex();
  Changed();
}

void LevelDocument::SetField(int index, const std::string& component, const std::string& field, Json value) {
  if (index < 0 || index >= objectCount()) return;
  Remember();
  // Floats are rounded as positions are, and whole ones become integers, 2.0 turning into 2. Other
  // values are stored as given, in a component that is created if the object lacks it.
  if (value.is_number_float()) value = Number(value.get<double>());
  (*MutableComponent(index, component, true))[field] = std::move(value);
  Changed();
}

void LevelDocument::ClearField(int index, const std::string& component, const std::string& field) {
  // Testing for the field before Remember means that clearing something absent leaves no empty
  // undo step.
  if (index < 0 || index >= objectCount() || !Field(index, component, field)) return;
  Remember();
  Json* c = MutableComponent(index, component, false);
  c->erase(field);
  Changed();
}

void LevelDocument::SetObjectKey(int index, const std::string& key, Json value) {
  // A name has to go through Rename, which refuses duplicates and updates the references to it.
  if (index < 0 || index >= objectCount() || key == "name") return;
  Remember();
  mutableObject(index)[key] = std::move(value);
  Changed();
}

void LevelDocument::ReplaceReferences(const std::string& from, const std::string& to) {
  // References are object names in component fields: the rope ends, way points, hinge bodies.
  for (int i = 0; i < objectCount(); ++i) {
    Json& o = mutableObject(i);
    if (!o.contains("components")) continue;
    for (Json& c : o["components"]) {
      // Fields are not told apart by key: a string equal to the old name is replaced wherever it
      // stands, directly or in a list, except in type, which names the component. Rename calls
      // this between Remember and Changed, so the name and its references are undone together.
      for (auto& [key, value] : c.items()) {
        if (key == "type") continue;
        if (value.is_string() && value == from) value = to;
        if (value.is_array()) {
          for (Json& v : value) {
            if (v.is_string() && v == from) v = to;
          }
        }
      }
    }
  }
}

bool LevelDocument::Rename(int index, const std::string& name) {
  if (index < 0 || index >= objectCount() || name.empty()) return false;
  const int other = Find(name);
  // Giving an object the name it already has succeeds without an undo step; a name held by another
  // object is refused.
  if (other >= 0) return other == index;
  if (IsDoorPart(name)) return false;
  Remember();
  // Read before the name is overwritten. For an object without a name this is its prefab's name,
  // which is what references to it would hold.
  const std::string old = NameOf(index);
  mutableObject(index)["name"] = name;
  ReplaceReferences(old, name);
  Changed();
  return true;
}

// Both ends are checked before Remember, so a refused link changes nothing and leaves no undo
// step. The upper end must be a Hook, the lower one a blob or a WeightNail.
bool LevelDocument::LinkRope(int rope, const std::string& hook, const std::string& weight) {
  if (rope < 0 || rope >= objectCount() || PrefabOf(rope) != "Rope") return false;
  const int h = Find(hook), w = Find(weight);
  if (h < 0 || PrefabOf(h) != "Hook") return false;
  if (w < 0) return false;
  const std::string wp = PrefabOf(w);
  if (wp != "BlobBoy" && wp != "BlobGirl" && wp != "WeightNail") return false;
  Remember();
  Json* c = MutableComponent(rope, "RopeCreator", true);
  (*c)["hook"] = hook;
  (*c)["weigth"] = weight;
  // The hook's world position is converted into the rope's own frame, as the two may stand on
  // different sides of a door.
  mutableObject(rope)["position"] = Point(ToLocal(rope, PositionOf(h)));
  Changed();
  return true;
}

// Splits the top-level objects into those that stay and the play, which moves under the new door's
// NextLevel; both groups keep their order. The door is given no position, rotation or scale, so
// the play keeps its places in the world. A negative number or a door already present is refused.
bool LevelDocument::WrapInDoor(int door) {
  if (door < 0 || DoorObject() >= 0) return false;
  Remember();
  Json kept = Json::array(), play = Json::array();
  size_t insertAt = 0;
  bool placed = false;
  for (Json& o : objects()) {
    const std::string prefab = PrefabKey(o);
    if (StaysBesideDoor(prefab)) {
      // Without any play the door follows the level's machinery, before the hint and weather.
      if (!placed && (prefab == "LevelCamera" || prefab == "SwipeInput" || prefab == "SoundManager")) insertAt = kept.size() + 1;
      kept.push_back(std::move(o));
    } else {
      // The door takes the place of the first play object: LevelCamera, Hook, Hint, Rope becomes
      // LevelCamera, Door, Hint, with Hook and Rope behind the door.
      if (!placed) insertAt = kept.size();
      placed = true;
      play.push_back(std::move(o));
    }
  }
  Json d = Json::object();
  d["prefab"] = "Door";
  d["name"] = NameTaken("Door") ? UniqueName("Door") : "Door";
  d["components"] = Json::array({Json{{"type", "Door"}, {"door", door}}});
  Json next = Json::object();
  next["name"] = "NextLevel";
  next["children"] = std::move(play);
  d["children"] = Json::array({std::move(next)});
  kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, kept.size())), std::move(d));
  objects() = std::move(kept);
  Changed();
  return true;
}

// Puts the play back where the door stood and removes the door along with its settings.
bool LevelDocument::UnwrapDoor() {
  const int d = DoorObject();
  if (d < 0) return false;
  Remember();
  Json play = Json::array();
  for (int i = 0; i < objectCount(); ++i) {
    if (doorOf_[static_cast<size_t>(i)] != d) continue;
    // A copy, because PositionOf, RotationOf and ScaleOf below still read the relative numbers
    // from the tree.
    Json o = object(i);
    const Frame& f = frames_[static_cast<size_t>(i)];
    // A door that stood elsewhere than the level's centre hands its place on to the play.
    if (f.position.x != 0.0f || f.position.y != 0.0f || f.rotation != 0.0f || f.scale.x != 1.0f || f.scale.y != 1.0f) {
      // World values replace the relative ones: an object at (1, 0) behind a door at (5, 0) is
      // stored at (6, 0).
      o["position"] = Point(PositionOf(i));
      // Rotation and scale are written only when the object has the key or the value differs from
      // the default, so plain objects gain no extra keys.
      if (RotationOf(i) != 0.0f || o.contains("rotation")) o["rotation"] = Number(RotationOf(i));
      if (o.contains("scale") || f.scale.x != 1.0f || f.scale.y != 1.0f) o["scale"] = Point(ScaleOf(i));
    }
    play.push_back(std::move(o));
  }
  const size_t at = static_cast<size_t>(std::stoul(items_[static_cast<size_t>(d)].back()));
  Json& objs = objects();
  objs.erase(at);
  // The door is already erased, so the play fills the gap in order: a door at 3 with three objects
  // leaves them at 3, 4 and 5.
  for (size_t k = 0; k < play.size(); ++k) objs.insert(objs.begin() + static_cast<std::ptrdiff_t>(at + k), std::move(play[k]));
  Changed();
  return true;
}

// A negative scale mirrors the object but covers the same space, hence the absolute values. A blob
// at scale 2 reaches 1.2 each way.
Vec2 LevelDocument::HalfSizeOf(int index) const {
  const Vec2 half = PrefabHalfSize(PrefabOf(index));
  const Vec2 s = ScaleOf(index);
  return {half.x * std::fabs(s.x), half.y * std::fabs(s.y)};
}

int LevelDocument::HitTest(Vec2 world, float slack) const {
  // Of everything under the point, the smallest wins: a hook on a platform, a flower in front of
  // a blob stay pickable. Among equals the later object (drawn over the earlier) wins.
  int best = -1;
  float bestArea = 0.0f;
  for (int i = objectCount() - 1; i >= 0; --i) {
    const std::string prefab = PrefabOf(i);
    // The camera, the input and the sound manager cover the whole level: they are picked from
    // the object list, never by a click.
    if (prefab == "LevelCamera" || prefab == "SwipeInput" || prefab == "SoundManager" || prefab == "Door") continue;
    float area = 0.0f;
    if (prefab == "Rope") {
      // A rope is picked along the line from its hook to its weight.
      const Json* hook = Field(i, "RopeCreator", "hook");
      const Json* weight = Field(i, "RopeCreator", "weigth");
      const int h = hook && hook->is_string() ? Find(hook->get<std::string>()) : -1;
      const int w = weight && weight->is_string() ? Find(weight->get<std::string>()) : -1;
      // An end that names no object falls back: the hook end on the rope's own position, the
      // weight end on the hook end, which leaves a single point to pick.
      const Vec2 a = h >= 0 ? PositionOf(h) : PositionOf(i);
      const Vec2 b = w >= 0 ? PositionOf(w) : a;
      const float abx = b.x - a.x, aby = b.y - a.y;
      // The squared length, which is what the projection on the next line divides by; t then runs
      // from 0 at the hook to 1 at the weight.
      const float len = abx * abx + aby * aby;
      float t = len > 0.0f ? ((world.x - a.x) * abx + (world.y - a.y) * aby) / len : 0.0f;
      // The outer 15 percent at either end are left to the objects there. Near a blob the rope's
      // small area would otherwise win the click.
      t = std::clamp(t, 0.15f, 0.85f);
      if (len <= 0.0f) t = 0.0f;
      const float cx = a.x + abx * t - world.x, cy = a.y + aby * t - world.y;
      if (std::sqrt(cx * cx + cy * cy) > 0.12f + slack) continue;
      // A line has no area, so this value ranks it: behind a hook at scale 1 (0.18 * 0.18 =
      // 0.0324) and ahead of a blob (0.6 * 0.6 = 0.36).
      area = 0.05f;
    } else {
      const Vec2 p = PositionOf(i);
      // The point is turned back by the object's rotation, so it can be tested against an upright
      // box.
      const float a = -RotationOf(i) * 3.14159265f / 180.0f;
      const float dx = world.x - p.x, dy = world.y - p.y;
      const float lx = dx * std::cos(a) - dy * std::sin(a);
      const float ly = dx * std::sin(a) + dy * std::cos(a);
      const Vec2 half = HalfSizeOf(i);
      // The slack widens the reach but not the area compared below, so it does not change which
      // object wins.
      if (std::fabs(lx) > half.x + slack || std::fabs(ly) > half.y + slack) continue;
      area = half.x * half.y;
    }
    // The loop runs from last to first, so with a strict comparison the later of two equal objects
    // is met first and stays.
    if (best < 0 || area < bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

}  // namespace hs
