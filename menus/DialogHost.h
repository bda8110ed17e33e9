// The always-on side of the small dialogs, on one object of the main scene.
// - Esc closes the dialog shown last (settings, credits, quit, rate, consent, debug, the notes);
//   with none shown, Esc on the main menu asks before quitting. Elsewhere (a level, the win
//   panel, the map, the tree) Esc is left to the screen under it.
// - The application's pause and resume reach the rate dialog, whose own object is switched off
//   while it is hidden.
#pragma once

#include "platform/engine/Component.h"

#include <map>

namespace hs {

class Menu;

class DialogHost final : public Component {
 public:
  static void Reflect(TypeBuilder<DialogHost>& t);
  static Ref<DialogHost> instance;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  /// True while one of the dialogs is on screen: Esc belongs to it, not to the screen beneath.
  static bool DialogOpen();
  /// The dialog Esc would close now, or nullptr.
  static Menu* TopDialog();
  /// What Esc does now; true when it acted.
  bool Escape();

 private:
  /// Notes when each dialog was first seen on screen, so the latest shown is on top.
  void Track();
  std::map<const Menu*, long long> shownAt_;
  long long order_ = 0;
};

}  // namespace hs
