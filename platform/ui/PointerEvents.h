// Pointer events of the interface. A component that implements one of these interfaces receives
// the event when a pointer goes down, comes up or clicks on its object's interface element or
// on one of the element's children (the event goes to the nearest object up the hierarchy that
// has a receiver; every receiver of that object gets it).
#pragma once

namespace hs {

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  /// A pointer went down on this object.
  virtual void OnPointerDown() = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  /// The pointer that went down on this object came up (wherever it is now).
  virtual void OnPointerUp() = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  /// A pointer went down and came up again over this object.
  virtual void OnPointerClick() = 0;
};

}  // namespace hs
