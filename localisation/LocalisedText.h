// A label whose text comes from the string table by ID. In English it is drawn in the manager's
// default font, in every other language in the built-in font "Arial.ttf". A label refreshes when it
// is enabled, or, with onUpdate set, on every interface pass instead, so it follows a language
// change at once.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

#include <string>

namespace hs {

class LocalisedText final : public Component {
 public:
  /// The table ID of the text (scene data).
  std::string ID;
  /// Refresh on every interface pass instead of only when enabled (scene data).
  bool onUpdate = false;
  /// The text label on the same object, cached when created.
  Ref<Text> textField;

  static void Reflect(TypeBuilder<LocalisedText>& t);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;

  /// Sets the label's font for the current language, then its text to the ID's text; a failed
  /// lookup leaves the text as it was.
  void Refresh();

 private:
  bool waitingForManager_ = false;
  bool reportedNoLabel_ = false;
};

}  // namespace hs
