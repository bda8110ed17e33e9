#include "localisation/LocalisationButton.h"

#include "localisation/LocalisationManager.h"

#include <string>

namespace hs {

void LocalisationButton::Reflect(TypeBuilder<LocalisationButton>&) {}

void LocalisationButton::Awake() { textField.Find(go()); }

void LocalisationButton::Update() {
  if (!textField) textField.Find(go());
  if (TextField* label = textField.get()) {
    const std::string code(LocalisationManager::CodeOf(LocalisationManager::curLang));
    if (label->text() != code) label->SetText(code);
  }
}

}  // namespace hs
