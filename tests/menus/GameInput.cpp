/*
 * Feeds clicks and keys into a running engine, and ticks it where the game needs frames to react.
 */
#include "tests/menus/GameInput.h"

#include "core/Shutter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace hs::test {

bool ClickPath(Engine& engine, const std::string& path) {
  auto* ui = engine.GetSystem<UiSystem>();
  return ui && ui->ClickObject(path);
}

void PressKey(Engine& engine, const std::string& key) {
  Input::FeedKey(key, true);
  engine.Tick();
  Input::FeedKey(key, false);
  engine.Tick();
}

// A shutter still open from before must not end the wait, so Open counts only once Closed has been
// seen. With 4.0 seconds the limit is 240 frames; running out returns silently.
void SettleShutter(Engine& engine, const Shutter& shutter, double maxSeconds) {
  const int frames = static_cast<int>(maxSeconds * 60.0);
  bool closed = false;
  for (int i = 0; i < frames; ++i) {
    engine.Tick();
    if (shutter.state() == Shutter::State::Closed) closed = true;
    if (closed && shutter.state() == Shutter::State::Open) return;
  }
}

bool ShownInHierarchy(const Engine& engine, const std::string& path) {
  GameObject* o = engine.Find(path);
  return o && o->activeInHierarchy();
}

}  // namespace hs::test
