// The pop-up that announces a newly opened award: picture, title and name, with the "ui_award"
// sound. It sits over every screen; its animator's integer "state" is 1 while the panel is on
// screen and 0 once it has gone. An award that opens while another is shown waits, checking
// once a second of real time, so awards opened together (or while the game is frozen) appear
// one after another.
//
// Animation contract: "state" 1 brings the panel in; the panel's own clip calls Hide when it
// has been read, and "state" 0 takes it away.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

class Animator;
class Image;
class Text;

class AwardGUI final : public Component {
 public:
  static void Reflect(TypeBuilder<AwardGUI>& t);

  /// The pop-up, set when it is created.
  static Ref<AwardGUI> instance;

  /// The panel object (scene data).
  Ref<GameObject> award;
  /// The award's picture (scene data).
  Ref<Image> icon;
  /// Title and name (scene data).
  Ref<Text> awardName;
  Ref<Text> awardDescription;
  /// The animator on the pop-up's own object, found when it is created.
  Ref<Animator> animator;

  void Awake() override;
  void OnDestroy() override;

  /// Marks the awards button ("newItem" = 1) and shows the pop-up, after the one on screen.
  void ShowAward(const std::string& name, const std::string& description, const std::string& icon);
  /// The panel's own closing: "state" 0.
  void Hide();
  /// True while a pop-up is on screen ("state" 1).
  bool Showing() const;

 private:
  Routine ShowWhenFree(std::string name, std::string description, std::string picture);
};

/// The font award texts are drawn in: the localisation manager's rule for the current language,
/// so every script is drawn by a font that has its glyphs.
std::string AwardFont();

}  // namespace hs
