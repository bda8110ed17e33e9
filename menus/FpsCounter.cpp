/*
 * Counts frames against unscaled time and rewrites the label on its own object about twice a
 * second.
 */
#include "menus/FpsCounter.h"

#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "platform/engine/Registry.h"

#include <cmath>
#include <string>

namespace hs {

void FpsCounter::Reflect(TypeBuilder<FpsCounter>&) {}

void FpsCounter::OnEnable() {
  seconds_ = 0.0;
  frames_ = 0;
  if (Text* label = GetComponent<Text>()) label->SetText("… fps");
}

void FpsCounter::Update() {
  // Real time: a frozen game still draws frames.
  seconds_ += Time::unscaledDeltaTime();
  ++frames_;
  if (seconds_ < 0.5) return;
  if (Text* label = GetComponent<Text>()) {
    // Divides by the time that really passed, not by 0.5: 31 frames in 0.52 s show 60 fps.
    label->SetText(std::to_string(static_cast<int>(std::lround(frames_ / seconds_))) + " fps");
  }
  seconds_ = 0.0;
  frames_ = 0;
}

}  // namespace hs
