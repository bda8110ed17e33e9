// The consent dialog: shown on the main menu until the player accepts. Accepting tells the ad
// library and the analytics upload (which reads "gdpr") that the player agreed.
#pragma once

#include "core/Menu.h"

namespace hs {

class GDPRMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<GDPRMenu>& t);

  /// Nothing once "gdpr" is set (the stored consent is handed to the ad library again);
  /// otherwise "bootup_promo" = 0 and the dialog shows.
  void Show() override;
  /// Button: consent to the ad library; "gdpr" = 1; the closing animation; click; "MoveOut".
  void BT_Ok();
  /// Button: click; the terms page.
  void BT_Terms();
  /// Button: click; the privacy page.
  void BT_Privacy();

 private:
  bool closing_ = false;
};

}  // namespace hs
