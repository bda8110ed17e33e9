// What the game flow and the level controller ask of menus that sit above them. The menus
// implement these; the callers find them on the registered menu by type, so a missing or
// mistyped screen is one log line, never a method looked up by its name.
#pragma once

namespace hs {

/// The win menu: one more star, the reward of a watched "star" video.
class OneMoreStarReceiver {
 public:
  virtual void GetOneMoreStar() = 0;

 protected:
  ~OneMoreStarReceiver() = default;
};

/// The stage map's carousel: one stage to the right.
class StageCarousel {
 public:
  virtual void BT_Right() = 0;

 protected:
  ~StageCarousel() = default;
};

/// The rate dialog: decides itself whether to appear.
class AutoRateDialog {
 public:
  virtual void ShowAuto() = 0;

 protected:
  ~AutoRateDialog() = default;
};

}  // namespace hs
