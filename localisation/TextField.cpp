/*
 * Picks the first component that also implements TextField, holds it as a plain component
 * reference and casts it back on each access.
 */
#include "localisation/TextField.h"

namespace hs {

void TextFieldRef::Find(const GameObject& object) {
  // Cleared first, so a failed search does not leave an earlier object's label behind.
  component_.Reset();
  for (const auto& component : object.components()) {
    if (dynamic_cast<TextField*>(component.get()) != nullptr) {
      component_ = component.get();
      return;
    }
  }
}

TextField* TextFieldRef::get() const {
  Component* component = component_.get();
  return component != nullptr ? dynamic_cast<TextField*>(component) : nullptr;
}

}  // namespace hs
