// The settings screen: the interface language (stepped forwards and backwards through the
// offered languages), the sound switches, the credits, and the privacy and terms pages.
#pragma once

#include "core/Menu.h"

namespace hs {

class SettingsMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<SettingsMenu>& t);

  /// Button: click; settings hide; the credits show.
  void BT_Credits();
  /// Button: click; the privacy page.
  void BT_Privacy();
  /// Button: click; the terms page.
  void BT_Terms();
  /// Button: click; the next offered language; every label on screen follows; the main menu
  /// gets "ChangeGameName".
  void BT_NextLang();
  /// Button: as BT_NextLang, backwards.
  void BT_PrevLang();

 private:
  void AfterLanguageChange();
};

}  // namespace hs
