#include "localisation/LocalisedText.h"

#include "localisation/LocalisationManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace hs {

void LocalisedText::Reflect(TypeBuilder<LocalisedText>& t) {
  t.Field("ID", &LocalisedText::ID);
  t.Field("onUpdate", &LocalisedText::onUpdate);
  t.Method("Refresh", &LocalisedText::Refresh);
}

void LocalisedText::Awake() { textField = GetComponent<Text>(); }

void LocalisedText::OnEnable() {
  if (onUpdate) return;
  // A label enabled in the same breath as the main scene may come before the manager in the
  // hierarchy; it is filled on its first frame instead, when the table is there.
  if (!LocalisationManager::instance) {
    waitingForManager_ = true;
    return;
  }
  Refresh();
}

void LocalisedText::Start() {
  if (waitingForManager_) {
    waitingForManager_ = false;
    if (!onUpdate) Refresh();
  }
}

// LateUpdate is the last pass before the interface is drawn, so a language chosen by a click or
// by any Update of this frame shows in this frame.
void LocalisedText::LateUpdate() {
  if (onUpdate) Refresh();
}

void LocalisedText::Refresh() {
  if (!textField) textField = GetComponent<Text>();  // the label may have been added after this component
  Text* label = textField.get();
  if (label == nullptr) {
    if (!reportedNoLabel_) {
      reportedNoLabel_ = true;
      LogError("LOCALISATION", Cat("LocalisedText \"", ID, "\" on ", go().Path(), " has no text label"));
    }
    return;
  }
  label->SetFont(LocalisationManager::LabelFont());
  if (std::optional<std::string> text = LocalisationManager::GetValue(ID)) label->SetText(*text);
}

}  // namespace hs
