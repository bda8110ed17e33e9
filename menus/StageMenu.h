// The stage map: a carousel of world plates, each with its world's level buttons, its name and
// the flowers collected in all worlds against the world's figure. Showing it loads the "Map"
// scenery (whose level controller opens the shutter), refreshes every level button and brings
// the carousel back to the world last viewed; hiding it unloads the scenery.
//
// `StageButton` is the simpler way into a world: it opens that world's level list.
#pragma once

#include "core/Menu.h"
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <vector>

namespace hs {

class Button;
class LevelButton;
class SwipeMenu;
class Text;

class StageMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<StageMenu>& t);

  /// The scenery loaded while the map is shown.
  static constexpr const char* kMapScene = "Map";

  /// Base Show; loads "Map" and records it as the active scene; background to its start; every
  /// level button refreshed; SetMap 0.2 s later. The shutter is left to the scenery.
  void Show() override;
  /// Base Hide; sounds cleared; "Map" unloaded.
  void Hide() override;
  /// Escape leads back to the main menu, as the home button does.
  void Update() override;
  /// The carousel jumps to its current plate with the short slide.
  void SetMap();

  void BT_MainMenu();
  void BT_Tree();
  void BT_MoreGames();
  void BT_Facebook();
  /// Hides the map and shows the main menu.
  void Sh_BT_Back();
  /// Hides the map and shows the tree.
  void Sh_BT_Tree();

 private:
  bool ClicksAllowed() const;
};

/// One world plate: its level buttons, the flower counter and the world's name.
class Stage final : public Component {
 public:
  static void Reflect(TypeBuilder<Stage>& t);

  /// World number, 1-based, from the object's name.
  int currPlate = 0;
  /// The flower counter: all flowers collected against this world's figure.
  Ref<Text> textCount;
  /// The world's name.
  Ref<Text> worldName;
  /// The level buttons below the plate, collected when it is created.
  std::vector<Ref<LevelButton>> buttons;

  void Awake() override;
  /// Buttons shown; counter and name refreshed.
  void Update() override;
};

/// Opens the level list of one world.
class StageButton final : public Component {
 public:
  static void Reflect(TypeBuilder<StageButton>& t);

  /// World number, from the object's name.
  int numberOfStage = 0;
  /// The button on the same object.
  Ref<Button> selfButton;
  /// The carousel whose click guard this button obeys (scene data).
  Ref<SwipeMenu> swipeMenu;

  void Awake() override;
  /// Click; the shutter closes with Sh_BT_Stage.
  void BT_Stage();
  /// Shows this world's level list, then hides the map.
  void Sh_BT_Stage();
};

}  // namespace hs
