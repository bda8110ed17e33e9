// The level being edited, without a window: the scene data of one level (the same JSON a
// hand-written level is), the edits a level author makes to it (place, move, rotate, scale,
// delete, set a field, link a rope), undo and redo, and saving in the shipped layout. Every edit
// keeps the objects' keys in the order they were written, so a saved level diffs cleanly against
// the one it was opened from.
//
// A door level keeps its play under its star door (Door/NextLevel): the objects there are listed,
// picked and edited like top-level ones, positions are world positions whatever they sit in, and
// new play goes under the door, so the file keeps its nesting.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace hs {

/// One thing the palette places.
struct PaletteEntry {
  std::string id;      ///< "Hook", "TimedFlower", "PortalPair" …
  std::string label;   ///< shown on the palette button
  std::string prefab;  ///< the prefab of the object it places ("" for a plain way point)
  std::string base;    ///< the name new objects start from ("Hook" → "Hook1", "Hook2" …)
};

/// Every entry of the palette, in the order it shows them.
const std::vector<PaletteEntry>& EditorPalette();
/// The entry of that id, or nullptr.
const PaletteEntry* FindPaletteEntry(const std::string& id);

/// Scene names are letters, digits and underscores ("Level_2_7"): they become file names.
bool IsSceneName(const std::string& name);
/// Where a level given on the command line or typed into the editor lives: a scene name is the
/// file of that scene in `scenesDir`; anything else must be a path to a ".json" file whose name is
/// a scene name, in a folder that exists. Empty, with `error`, when it is neither.
std::string LevelFileFor(const std::string& nameOrPath, const std::string& scenesDir, std::string* error);

class LevelDocument final {
 public:
  using Json = nlohmann::ordered_json;

  /// A level with nothing in it but what every level needs (camera with its Universe, the
  /// swipe input, the level's sound manager).
  static LevelDocument NewLevel();
  /// Reads scene text; nothing when it is not a level (`error` says why, with the JSON path).
  static std::optional<LevelDocument> Parse(const std::string& text, std::string* error);
  /// Reads a level file.
  static std::optional<LevelDocument> Load(const std::string& path, std::string* error);

  /// The shipped layout: one space of indent a level, keys as written, numbers as read,
  /// non-ASCII escaped, a newline at the end.
  std::string Serialize() const;
  /// Writes the level through a temporary file beside `path`, so a failed write never leaves a
  /// half level behind. Clears `dirty`.
  bool Save(const std::string& path, std::string* error);

  const Json& root() const { return root_; }
  /// The objects an author edits: the level's own, and the play behind a star door.
  int objectCount() const;
  const Json& object(int index) const;
  /// The index of the object of that name, or −1.
  int Find(const std::string& name) const;
  /// The object a scene path names ("Door/NextLevel/Flower1", "BlobBoy"), or the object a part
  /// of it belongs to ("BlobBoy/Eye" is the Boy); −1 for none.
  int FindPath(const std::string& path) const;
  /// The scene path of an object, as the engine and the validator name it.
  std::string PathOf(int index) const;
  std::string NameOf(int index) const;
  std::string PrefabOf(int index) const;
  /// A name no object has yet: `base` followed by the smallest number from 1 that is free.
  std::string UniqueName(const std::string& base) const;

  Vec2 PositionOf(int index) const;
  float RotationOf(int index) const;  ///< degrees
  Vec2 ScaleOf(int index) const;
  /// A component's field, or nullptr when the object does not set it (the prefab's value holds).
  const Json* Field(int index, const std::string& component, const std::string& field) const;
  /// The objects whose rope names this one as its hook or weight.
  std::vector<int> RopesOn(const std::string& name) const;

  /// The level's star door (a top-level `Door`), or −1 when the level stands open.
  int DoorObject() const;
  /// Whether the object stands behind the star door.
  bool BehindDoor(int index) const;
  /// The door's index into the game manager's `doors` table, or −1 without a door.
  int DoorNumber() const;

  // --- edits: each is one step of undo, unless it is inside a gesture ---
  /// Places the palette entry at `at`; returns the main object's index (−1 for an unknown
  /// entry). A portal pair places both halves; a moving platform places its way point.
  int Place(const std::string& paletteId, Vec2 at);
  /// Moves an object; the ropes that hang from a hook move with it.
  void Move(int index, Vec2 to);
  void SetRotation(int index, float degrees);
  void SetScale(int index, Vec2 scale);
  /// Removes an object. A rope's ends and a platform's way points that named it keep the name
  /// (the validator then says what is missing).
  void Delete(int index);
  /// Sets a component field, adding the component entry when the object has none of that type.
  void SetField(int index, const std::string& component, const std::string& field, Json value);
  /// Clears a component field back to the prefab's value.
  void ClearField(int index, const std::string& component, const std::string& field);
  /// Sets an object-level key ("tag", "name" is Rename's).
  void SetObjectKey(int index, const std::string& key, Json value);
  /// Renames an object and every reference to it (ropes, way points, hinges); false when the
  /// name is empty or taken.
  bool Rename(int index, const std::string& name);
  /// Hangs the rope `rope` from the object `hook` with the weight `weight`; the rope sits at its
  /// hook. False when any of them is missing or is not what it should be.
  bool LinkRope(int rope, const std::string& hook, const std::string& weight);

  /// Puts the level's play (everything but the camera, input, sound manager, hint and weather)
  /// behind a star door of that index; false when there is one already or the index is below 0.
  bool WrapInDoor(int door);
  /// Takes the play out from behind the star door, where the door stood; false without a door.
  bool UnwrapDoor();

  /// A drag or a held key: every edit until EndGesture is one step of undo.
  void BeginGesture();
  void EndGesture();
  bool Undo();
  bool Redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  /// Differs from what was opened or last saved (undoing back to it counts as no change).
  bool dirty() const { return root_ != saved_; }
  /// Bumped by every change (the window reloads the level when it moves).
  unsigned long long revision() const { return revision_; }

  /// The object under the world point, the one drawn on top first (later objects cover earlier
  /// ones); −1 for none. `slack` widens every object's reach (world units).
  int HitTest(Vec2 world, float slack = 0.0f) const;
  /// An object's reach about its position, world units, before rotation (half width, half height).
  /// A star door is picked from the list, never by a click: it covers the play.
  Vec2 HalfSizeOf(int index) const;

  /// Rounds a coordinate to the editing precision (a thousandth), so saved numbers stay short.
  static double Tidy(double v);

 private:
  /// Where an object's parent stands in the world (position, rotation in degrees, scale).
  struct Frame {
    Vec2 position{0, 0};
    float rotation = 0.0f;
    Vec2 scale{1, 1};
  };

  explicit LevelDocument(Json root) : root_(std::move(root)), saved_(root_) { Reindex(); }
  /// Lists the editable objects again after any change of the tree.
  void Reindex();
  Json& objects();
  /// Where new play goes: under the star door when there is one, else the level's objects.
  Json& playList();
  bool NameTaken(const std::string& name) const;
  /// World point to the local point of the object's parent.
  Vec2 ToLocal(int index, Vec2 world) const;
  Json& mutableObject(int index);
  Json* MutableComponent(int index, const std::string& type, bool create);
  /// Before an edit: one snapshot for undo (or none inside a gesture).
  void Remember();
  void Changed();
  void ReplaceReferences(const std::string& from, const std::string& to);
  static Json Point(Vec2 p);

  Json root_;
  std::vector<Json::json_pointer> items_;  ///< the editable objects, in drawing order
  std::vector<Frame> frames_;              ///< the world frame each one's parent gives it
  std::vector<int> doorOf_;                ///< the door each one stands behind, or −1
  Json::json_pointer playList_;            ///< where new play goes (empty: the level's objects)
  Frame playFrame_;
  Json saved_;  ///< the level as it was opened or last saved
  std::vector<Json> undo_, redo_;
  int gesture_ = 0;
  bool gestureRemembered_ = false;
  unsigned long long revision_ = 0;
};

}  // namespace hs
