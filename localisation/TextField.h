// What localisation needs of a text label: its text and the name of its font. The interface's
// text component implements it; LocalisedText and LocalisationButton find it on their own object.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace hs {

class TextField {
 public:
  virtual ~TextField() = default;
  /// The text shown.
  virtual const std::string& text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  /// The font, by role, family or file (platform/ui/Fonts.h).
  virtual const std::string& font() const = 0;
  virtual void SetFont(const std::string& font) = 0;
};

/// A reference to the label on an object that notices when the label is destroyed.
class TextFieldRef {
 public:
  /// Finds the label among the components of object; empty when it has none.
  void Find(const GameObject& object);
  /// The label, or nullptr when none was found or it is gone.
  TextField* get() const;
  explicit operator bool() const { return get() != nullptr; }

 private:
  Ref<Component> component_;
};

}  // namespace hs
