/*
 * Writes the current language's code into the label every frame, so a language change needs no
 * notification.
 */
#include "localisation/LocalisationButton.h"

#include "localisation/LocalisationManager.h"

#include <string>

namespace hs {

void LocalisationButton::Reflect(TypeBuilder<LocalisationButton>&) {}

void LocalisationButton::Awake() { textField = GetComponent<Text>(); }

void LocalisationButton::Update() {
  // Retries the lookup while no label is cached.
  if (!textField) textField = GetComponent<Text>();
  if (Text* label = textField.get())
    label->SetText(std::string(LocalisationManager::CodeOf(LocalisationManager::curLang)));
}

}  // namespace hs
