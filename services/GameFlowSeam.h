// What the services need from the game flow, which sits above them: the normal time scale to
// restore after a video. The game manager implements it.
#pragma once

namespace hs {

class NormalTimeScale {
 public:
  /// The time scale the game runs at when nothing freezes it.
  virtual float normalTimeScale() const = 0;

 protected:
  ~NormalTimeScale() = default;
};

}  // namespace hs
